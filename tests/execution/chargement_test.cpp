// The loaders: raw binaries, Intel HEX files and CP/M programs, what they
// place where, and what they refuse.
#include <gtest/gtest.h>

#include "execution/programme.h"
#include "outils/projet_test.h"
#include "simulation/session.h"

namespace korv::test {
namespace {

// A HEX record from its fields, with its checksum.
std::string Enregistrement(unsigned type, unsigned adresse, const std::vector<std::uint8_t>& donnees) {
  // Field order of a record: length, address high byte then low, type, then data. The length is
  // one byte, so donnees must hold at most 255 bytes.
  std::vector<std::uint8_t> o = {static_cast<std::uint8_t>(donnees.size()), static_cast<std::uint8_t>(adresse >> 8),
                                 static_cast<std::uint8_t>(adresse), static_cast<std::uint8_t>(type)};
  o.insert(o.end(), donnees.begin(), donnees.end());
  unsigned somme = 0;
  for (auto x : o) somme += x;
  // The checksum is the negated sum modulo 256, so that all bytes of the record add up to 0: 00 00
  // 00 01 gives FF, as in Fin.
  o.push_back(static_cast<std::uint8_t>(-somme));
  std::string s = ":";
  char hexa[3];
  for (auto x : o) {
    std::snprintf(hexa, sizeof hexa, "%02X", x);
    s += hexa;
  }
  // Callers below count on the two-character CR LF ending when they cut or alter a record by
  // position.
  return s + "\r\n";
}

const std::string Fin = ":00000001FF\r\n";

struct Lecture {
  IssueChargement issue;
  std::string message;
  TProgramme programme;
};

Lecture Hex(const std::string& texte) {
  Lecture l;
  // LitHex parses the text it is given; p.hex is just the name it puts in messages.
  l.issue = LitHex(texte, "p.hex", l.programme, l.message);
  return l;
}

TEST(ChargeHex, PlacesEachRecordAtItsAddressInAnyOrder) {
  // Records out of order, with a gap: two blocks, by address.
  const Lecture l = Hex(Enregistrement(0, 0xC010, {0x76}) + Enregistrement(0, 0xC000, {0x3E, 0x41}) +
                        Enregistrement(0, 0xC002, {0xD3, 0x01}) + Fin);
  ASSERT_EQ(l.issue, IssueChargement::Charge) << l.message;
  // C000H to C001H and C002H to C003H touch and become one block; C004H to C00FH is a gap, so
  // C010H starts another.
  ASSERT_EQ(l.programme.Blocs.size(), 2u);
  EXPECT_EQ(l.programme.Blocs[0].Adresse, 0xC000);
  EXPECT_EQ(l.programme.Blocs[0].Octets, (std::vector<std::uint8_t>{0x3E, 0x41, 0xD3, 0x01}));
  EXPECT_EQ(l.programme.Blocs[1].Adresse, 0xC010);
  EXPECT_EQ(l.programme.Chargement, 0xC000);
  EXPECT_EQ(l.programme.Entree, 0xC000);  // the lowest address loaded
  TSession session;
  ChargeDans(session, l.programme);
  EXPECT_EQ(session.Machine.Memoire[0xC003], 0x01);
  EXPECT_EQ(session.Machine.Memoire[0xC010], 0x76);
  // The gap is not part of a block and keeps the 00 the memory started with.
  EXPECT_EQ(session.Machine.Memoire[0xC004], 0x00);
}

TEST(ChargeHex, StartRecordsGiveTheEntry) {
  // Without a start record the entry would be 8000H, so the results 8002H and 8001H show that the
  // record was used.
  const std::string donnees = Enregistrement(0, 0x8000, {0, 0, 0x76});
  // Type 05 holds a 32-bit address, high byte first: 00 00 80 02 is 8002H.
  EXPECT_EQ(Hex(donnees + Enregistrement(5, 0, {0, 0, 0x80, 0x02}) + Fin).programme.Entree, 0x8002);
  // Segment and offset: 0800H * 16 + 0001H.
  EXPECT_EQ(Hex(donnees + Enregistrement(3, 0, {0x08, 0x00, 0x00, 0x01}) + Fin).programme.Entree, 0x8001);
}

TEST(ChargeHex, StopsReadingAtTheEndRecord) {
  // The last line would be refused for its missing colon if it were read.
  const Lecture l = Hex(Enregistrement(0, 0x100, {1}) + Fin + "n'importe quoi\n");
  EXPECT_EQ(l.issue, IssueChargement::Charge) << l.message;
}

TEST(ChargeHex, RefusalsNameTheLine) {
  const std::string bon = Enregistrement(0, 0x100, {1, 2, 3});
  std::string sommeFausse = Enregistrement(0, 0x200, {4});
  // Counted from the end, past CR LF, this is the last checksum digit; swapping it for another
  // makes the sum wrong.
  sommeFausse[sommeFausse.size() - 3] = sommeFausse[sommeFausse.size() - 3] == '0' ? '1' : '0';
  struct Cas {
    std::string texte;
    std::string message;
  } cas[] = {
      {bon + "\n" + sommeFausse + Fin, "Fichier p.hex, ligne 3 : somme de contrôle incorrecte"},
      {bon + ":0101000G01\n" + Fin, "Fichier p.hex, ligne 2 : caractère inattendu « G »"},
      {bon + ":0301000001\n" + Fin, "Fichier p.hex, ligne 2 : ligne trop courte"},
      {bon + ":00\n" + Fin, "Fichier p.hex, ligne 2 : ligne trop courte"},
      {bon + ":\n" + Fin, "Fichier p.hex, ligne 2 : ligne trop courte"},
      {bon + ":000000010\n" + Fin, "Fichier p.hex, ligne 2 : nombre impair de chiffres"},
      {bon + "0000000000\n" + Fin, "Fichier p.hex, ligne 2 : la ligne ne commence pas par « : »"},
      {bon + Enregistrement(7, 0, {}) + Fin, "Fichier p.hex, ligne 2 : type d'enregistrement inconnu 07H"},
      {bon + Enregistrement(0, 0xFFFE, {1, 2, 3}) + Fin, "Fichier p.hex, ligne 2 : données au-delà de FFFFH"},
      {bon + Enregistrement(4, 0, {0, 1}) + bon + Fin, "Fichier p.hex, ligne 3 : données au-delà de FFFFH"},
      {bon, "Fichier p.hex : enregistrement de fin (type 01) absent"},
      {Fin, "Le fichier p.hex ne contient aucun octet à charger"},
      {"Bonjour\n", "Fichier p.hex, ligne 1 : ce n'est pas un fichier Intel HEX"},
      {"\n\n", "Le fichier p.hex n'est pas un fichier Intel HEX"},
  };
  for (const auto& c : cas) {
    const Lecture l = Hex(c.texte);
    EXPECT_EQ(l.issue, IssueChargement::Refuse) << c.texte;
    EXPECT_TRUE(l.message.starts_with(c.message)) << l.message;
  }
}

// The same two records with every line end an editor may write, behind a
// byte-order mark or not.
TEST(ChargeHex, ReadsAnyLineEndAndAByteOrderMark) {
  const std::string lignes[] = {Enregistrement(0, 0x100, {1, 2}), Enregistrement(0, 0x180, {3}), Fin};
  for (const std::string fin : {"\n", "\r\n", "\r"}) {
    for (const std::string entete : {"", "\xEF\xBB\xBF"}) {
      std::string texte = entete;
      for (const auto& l : lignes) texte += l.substr(0, l.size() - 2) + fin;
      const Lecture l = Hex(texte);
      ASSERT_EQ(l.issue, IssueChargement::Charge) << l.message;
      ASSERT_EQ(l.programme.Blocs.size(), 2u);
      EXPECT_EQ(l.programme.Blocs[1].Adresse, 0x180);
      EXPECT_EQ(l.programme.Blocs[1].Octets, std::vector<std::uint8_t>{3});
    }
  }
  // The line numbers count each line end once, CR LF included.
  const std::string un = Enregistrement(0, 0, {1}).substr(0, 13);
  EXPECT_TRUE(Hex("\xEF\xBB\xBF" + un + "\r\r:0G\r").message.starts_with(
      "Fichier p.hex, ligne 3 : caractère inattendu « G »"));
  EXPECT_TRUE(Hex(un + "\r\n\r\n:0G\r").message.starts_with("Fichier p.hex, ligne 3 :"));
  EXPECT_TRUE(Hex(un + "\n\r:0G\r").message.starts_with("Fichier p.hex, ligne 3 :"));
}

TEST(ChargeHex, BlanksInsideARecordAreNamed) {
  const Lecture espace = Hex(":01 0000000FF\n" + Fin);
  EXPECT_EQ(espace.message, "Fichier p.hex, ligne 1 : espace inattendu dans l'enregistrement");
  const Lecture tabulation = Hex(":0100\t00000FF\n" + Fin);
  EXPECT_EQ(tabulation.message, "Fichier p.hex, ligne 1 : espace inattendu (tabulation) dans l'enregistrement");
  // Blanks after a record are no part of it.
  EXPECT_EQ(Hex(Enregistrement(0, 0, {1}) + " \t\n" + Fin).issue, IssueChargement::Charge);
}

TEST(ChargeBinaire, LoadsAtTheAddressGivenAndRefusesWhatDoesNotFit) {
  SystemeFichiersMemoire fs;
  fs.Fichiers["p.bin"] = std::string("\x3E\x07\x76", 3);
  fs.Fichiers["vide.bin"] = "";
  fs.Fichiers["plein.bin"] = std::string(65536, '\0');
  TProgramme p;
  std::string message;
  // FFFDH plus 3 bytes ends at FFFFH, the last address; one higher and the last byte would need
  // 10000H.
  ASSERT_EQ(ChargeBinaire("p.bin", 0xFFFD, p, message, fs), IssueChargement::Charge);
  EXPECT_EQ(p.Chargement, 0xFFFD);
  EXPECT_EQ(p.Entree, 0xFFFD);
  EXPECT_EQ(p.Taille(), 3u);
  EXPECT_EQ(ChargeBinaire("p.bin", 0xFFFE, p, message, fs), IssueChargement::Refuse);
  EXPECT_EQ(message, "Le fichier p.bin (3 octets) ne tient pas en FFFEH : il dépasserait FFFFH");
  // 64 KB fills the memory exactly, so address 0 is the one place where it fits.
  EXPECT_EQ(ChargeBinaire("plein.bin", 0, p, message, fs), IssueChargement::Charge);
  EXPECT_EQ(ChargeBinaire("plein.bin", 1, p, message, fs), IssueChargement::Refuse);
  EXPECT_EQ(ChargeBinaire("vide.bin", 0, p, message, fs), IssueChargement::Refuse);
  EXPECT_EQ(message, "Le fichier vide.bin est vide : aucun octet à charger");
  EXPECT_EQ(ChargeBinaire("absent.bin", 0, p, message, fs), IssueChargement::Refuse);
  EXPECT_NE(message.find("absent.bin"), std::string::npos);
}

TEST(ChargeBinaire, RefusesAFolderAndADevice) {
  DossierTemp d;
  // Writing x inside it makes dossier.bin a folder, despite its extension.
  d.Ecrit("dossier.bin/x", "");
  TProgramme p;
  std::string message;
  EXPECT_EQ(ChargeBinaire(d / "dossier.bin", 0, p, message), IssueChargement::Refuse);
  EXPECT_NE(message.find("dossier.bin"), std::string::npos) << message;
  EXPECT_EQ(ChargeBinaire("/dev/zero", 0, p, message), IssueChargement::Refuse);
  EXPECT_NE(message.find("périphérique"), std::string::npos) << message;
}

TEST(ChargeCom, LoadsAt0100HBelowTheSystem) {
  SystemeFichiersMemoire fs;
  fs.Fichiers["p.com"] = "\xC9";
  // From 0100H, FD01H bytes end at FE00H, one past FDFFH.
  fs.Fichiers["grand.com"] = std::string(0xFD01, '\0');
  TProgramme p;
  std::string message;
  ASSERT_EQ(ChargeCom("p.com", p, message, fs), IssueChargement::Charge);
  EXPECT_TRUE(p.Cpm);
  EXPECT_EQ(p.Chargement, 0x0100);
  EXPECT_EQ(p.Entree, 0x0100);
  EXPECT_EQ(ChargeCom("grand.com", p, message, fs), IssueChargement::Refuse);
  EXPECT_NE(message.find("FDFFH"), std::string::npos) << message;
}

// The return address to 0000H is pushed at FDFEH: a program must end below.
TEST(ChargeCom, LeavesRoomForTheReturnAddressBelowTheSystem) {
  SystemeFichiersMemoire fs;
  // FCFEH bytes from 0100H end at FDFDH, just under the stack word at FDFEH; one byte more, in
  // trop.com, covers its low byte.
  fs.Fichiers["juste.com"] = std::string(0xFCFE, '\x76');
  fs.Fichiers["trop.com"] = std::string(0xFCFF, '\x76');
  // Sixteen bytes from FDF0H end at FDFFH, over the high byte of the same word.
  fs.Fichiers["trop.hex"] = Enregistrement(0, 0xFDF0, std::vector<std::uint8_t>(16, 0)) + Fin;
  fs.Fichiers["haut.hex"] = Enregistrement(0, 0xFE00, {0x76}) + Enregistrement(0, 0x100, {0xC9}) + Fin;
  TProgramme p;
  std::string message;
  ASSERT_EQ(ChargeCom("juste.com", p, message, fs), IssueChargement::Charge) << message;
  EXPECT_EQ(p.Taille(), 0xFCFEu);
  const char* const refuses[][2] = {{"trop.com", "FDFEH"}, {"trop.hex", "FDFFH"}};
  for (const auto& [nom, fin] : refuses) {
    // No load address is given and CP/M is asked for, which applies the stack rule to HEX files as
    // well.
    EXPECT_EQ(ChargeProgramme(nom, {std::nullopt, true}, p, message, {}, fs), IssueChargement::Refuse) << nom;
    EXPECT_EQ(message.rfind(std::string("Le programme CP/M ") + nom + " ne laisse pas de place à sa pile", 0), 0u)
        << message;
    EXPECT_NE(message.find(std::string("à ") + fin), std::string::npos) << message;
  }
  // Above the system, bytes harm no stack word.
  EXPECT_EQ(ChargeProgramme("haut.hex", {std::nullopt, true}, p, message, {}, fs), IssueChargement::Charge)
      << message;
  // The same file without the CP/M option loads, as the stack rule is not applied.
  EXPECT_EQ(ChargeProgramme("trop.hex", {}, p, message, {}, fs), IssueChargement::Charge) << message;
}

TEST(ChargeProgramme, ChoosesTheLoaderByExtension) {
  SystemeFichiersMemoire fs;
  // The upper-case extension checks that letter case does not matter.
  fs.Fichiers["p.HEX"] = Enregistrement(0, 0x4000, {0x76}) + Fin;
  fs.Fichiers["p.com"] = "\x76";
  fs.Fichiers["p.prj"] = "";
  int projets = 0;
  // Counts its calls and returns a result that differs from those of the file loaders, so the test
  // can see it passed through unchanged.
  ChargeurProjet projet = [&](const std::string&, TProgramme&, std::string& m) {
    ++projets;
    m = "projet";
    return IssueChargement::ErreursProjet;
  };
  TProgramme p;
  std::string message;
  ASSERT_EQ(ChargeProgramme("p.HEX", {}, p, message, projet, fs), IssueChargement::Charge);
  EXPECT_EQ(p.Chargement, 0x4000);
  // A .com file given an address and no CP/M flag is loaded at that address, like a raw binary.
  ASSERT_EQ(ChargeProgramme("p.com", {0x2000, false}, p, message, projet, fs), IssueChargement::Charge);
  EXPECT_EQ(p.Chargement, 0x2000);
  EXPECT_FALSE(p.Cpm);
  ASSERT_EQ(ChargeProgramme("p.com", {std::nullopt, true}, p, message, projet, fs), IssueChargement::Charge);
  EXPECT_EQ(p.Chargement, 0x0100);
  EXPECT_TRUE(p.Cpm);
  EXPECT_EQ(ChargeProgramme("p.prj", {}, p, message, projet, fs), IssueChargement::ErreursProjet);
  // The .hex and .com files must not have reached the project loader.
  EXPECT_EQ(projets, 1);
}

}  // namespace
}  // namespace korv::test

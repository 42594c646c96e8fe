/*
 * Checks the last stage of an assembly: padding the image for an EPROM or for the Korvel layout,
 * then writing it as a binary and as Intel HEX records. The first tests fill an Image, call one
 * function and look at the bytes, the messages and IndCode, the size that the paddings move
 * forward and the writer of records reads. The tests at the end launch whole runs, to show in
 * which order these steps combine and which outputs remain after an error.
 */
#include "sorties/binaire.h"

#include <gtest/gtest.h>

#include "socle/fichiers.h"
#include "outils/projet_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// A context whose image holds n bytes 01H, followed by 55H bytes that a
// padding must overwrite.
struct Image {
  explicit Image(std::int32_t n) : ctx(proprietaire, &horloge) {
    ctx.Code.fill(0x55);
    std::fill(ctx.Code.begin(), ctx.Code.begin() + n, 0x01);
    ctx.IndCode = n;
    proprietaire.destination = dossier / "prog.bin";
  }
  // Looks from the given index up to the current IndCode, so it must be called after the padding.
  // When nothing was added the range is empty and the answer is true.
  bool RembourreAZero(std::int32_t de) const {
    return std::all_of(ctx.Code.begin() + de, ctx.Code.begin() + ctx.IndCode,
                       [](std::uint8_t o) { return o == 0; });
  }
  V Textes() const {
    V r;
    for (const auto& m : ctx.Messages) r.push_back(m.Texte);
    return r;
  }
  // NomSortie gives a full path, but the temporary folder reads by name, so the folders are taken
  // off again.
  std::string Fichier(const std::string& fin) const {
    return dossier.Lit(NomSansRepertoire(NomSortie(proprietaire.destination, fin)));
  }

  DossierTemp dossier;
  HorlogeFixe horloge;
  ProprietaireTest proprietaire;
  // Declared last because its constructor takes the owner and the clock, which must exist before
  // it and outlive it.
  TContexteAsm ctx;
};

// The sizes are 1024, 2048 and 4096. An image that exactly fills one of the first two moves up to
// the next, so 1024 gives 2048, but 4096 has no larger size to go to and stays.
TEST(ComplementEprom, PadsToTheNextEpromSize) {
  struct Cas {
    std::int32_t avant, apres;
  } cas[] = {{0, 1024}, {1, 1024}, {1023, 1024}, {1024, 2048}, {2047, 2048}, {2048, 4096}, {4096, 4096}};
  for (const auto& c : cas) {
    Image i(c.avant);
    ComplementEprom(i.ctx);
    EXPECT_EQ(i.ctx.IndCode, c.apres) << c.avant;
    EXPECT_TRUE(i.RembourreAZero(c.avant)) << c.avant;
    // The first byte after the new end must be untouched: the padding stops exactly at the size.
    EXPECT_EQ(i.ctx.Code[static_cast<std::size_t>(c.apres)], 0x55);
    EXPECT_EQ(i.Textes(), V{"Génération d'un fichier binaire de " + std::to_string(c.apres) +
                            " octets pour eprom"});
    EXPECT_EQ(i.ctx.CptErr, 0);
  }
}

TEST(ComplementEprom, RefusesMoreThanFourKilobytes) {
  Image i(4097);
  ComplementEprom(i.ctx);
  EXPECT_EQ(i.ctx.IndCode, 4097);
  EXPECT_EQ(i.Textes(), V{"Binaire généré trop grand pour une Eprom de 4 k-octets"});
  EXPECT_EQ(i.ctx.CptErr, 1);
  EXPECT_TRUE(i.ctx.Messages[0].Erreur);
}

// The end byte FE comes first and counts in the multiple: 252 bytes need nothing more, while 253
// become 254 and are filled up to 506. The last case is the largest that fits, since 259 times 253
// is 65527.
TEST(ComplementKorv, AddsTheEndByteAndZerosToAMultipleOf253) {
  struct Cas {
    std::int32_t avant, apres;
  } cas[] = {{0, 253}, {252, 253}, {253, 506}, {300, 506}, {65526, 65527}};
  for (const auto& c : cas) {
    Image i(c.avant);
    ComplementKorv(i.ctx);
    EXPECT_EQ(i.ctx.IndCode, c.apres) << c.avant;
    EXPECT_EQ(i.ctx.Code[static_cast<std::size_t>(c.avant)], 0xFE);
    EXPECT_TRUE(i.RembourreAZero(c.avant + 1)) << c.avant;
    EXPECT_TRUE(i.ctx.Messages.empty());
  }
}

// With its end byte, 65527 would go to the next multiple, 65780, beyond the 65536 bytes of the
// image.
TEST(ComplementKorv, AnImageTooLargeIsLeftAsItIs) {
  for (std::int32_t n : {65527, 65536}) {
    Image i(n);
    ComplementKorv(i.ctx);
    EXPECT_EQ(i.ctx.IndCode, n);
    EXPECT_EQ(i.Textes(), V{"Binaire généré trop grand pour le format Korvel"});
    EXPECT_EQ(i.ctx.CptErr, 1);
    // A full image has no byte after its end to look at.
    if (n < TailleImage) {
      EXPECT_EQ(i.ctx.Code[static_cast<std::size_t>(n)], 0x55);
    }
  }
}

// Each record holds a count, an address, a type, the data and a checksum that brings the sum of
// its bytes to 0 modulo 256: 05+01+00+00+3E+41+D3+10+76 is 1DE, so 22 follows. Addresses keep 16
// bits: the record after the one at FFF8 is at 0008, and an origin of -2 is written FFFE.
TEST(EcritHex, WritesRecordsOfSixteenBytesAndTheEndRecord) {
  struct Cas {
    std::vector<std::uint8_t> octets;
    std::int32_t adrOrg;
    std::string fichier;
  } cas[] = {
      {{}, 0, ":00000001FF\r\n"},
      {{0x3E, 0x41, 0xD3, 0x10, 0x76}, 256, ":050100003E41D3107622\r\n:00000001FF\r\n"},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       0x100,
       ":10010000000102030405060708090A0B0C0D0E0F77\r\n:00000001FF\r\n"},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       0x100,
       ":10010000000102030405060708090A0B0C0D0E0F77\r\n:0101100010DE\r\n:00000001FF\r\n"},
      {{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE,
        0xAF, 0xB0, 0xB1, 0xB2, 0xB3},
       0xFFF8,
       ":10FFF800A0A1A2A3A4A5A6A7A8A9AAABACADAEAF81\r\n:04000800B0B1B2B32E\r\n:00000001FF\r\n"},
      {{1, 2, 3}, -2, ":03FFFE00010203FA\r\n:00000001FF\r\n"},
  };
  for (const auto& c : cas) {
    Image i(0);
    std::copy(c.octets.begin(), c.octets.end(), i.ctx.Code.begin());
    i.ctx.IndCode = static_cast<std::int32_t>(c.octets.size());
    i.ctx.AdrOrg = c.adrOrg;
    EcritHex(i.ctx);
    EXPECT_EQ(i.Fichier(".hex"), c.fichier);
    // The lines are dropped once written, so they do not stay in the context.
    EXPECT_TRUE(i.ctx.ListeHex.EstVide());
    EXPECT_TRUE(i.ctx.Messages.empty());
  }
}

TEST(EcritHex, ReplacesTheFileThroughARename) {
  Image i(1);
  i.dossier.Ecrit("prog.hex", "ancien contenu bien plus long que le nouveau\r\n");
  EcritHex(i.ctx);
  EXPECT_EQ(i.Fichier(".hex"), ":0100000001FE\r\n:00000001FF\r\n");
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(i.dossier.Chemin())) ++n;
  EXPECT_EQ(n, 1u);  // no temporary file left behind
}

// A HEX file that cannot be written throws, whereas a whole run only reports a failed binary and
// goes on, as the last test shows.
TEST(EcritHex, AFolderThatDoesNotExistEndsTheRunWithAFileError) {
  Image i(1);
  i.proprietaire.destination = i.dossier / "absent/prog.bin";
  EXPECT_THROW(EcritHex(i.ctx), ErreurFichier);
}

// The outputs of whole runs.
TEST(Binaire, PaddingsComeBeforeTheBinaryAndTheHexFile) {
  Assemblage a;
  a.ctx.GenEprom = a.ctx.GenCompKorv = a.ctx.GenHex = true;
  // The 700 bytes are first padded to 1024 for the EPROM, then FE goes at 1024 and zeros up to
  // 1265, five times 253. The other order would put FE at 700.
  a.Source("t.asm", "\tORG 0F000H\n\tDS 700\n").Lance();
  std::vector<std::uint8_t> bin = a.Binaire();
  ASSERT_EQ(bin.size(), 1265u);
  EXPECT_EQ(bin[1024], 0xFE);
  EXPECT_EQ(std::count(bin.begin(), bin.end(), 0), 1264);
  V hex = a.LignesSortie(".hex");
  ASSERT_EQ(hex.size(), 81u);  // 79 full records, one of 1, the end record
  EXPECT_EQ(hex[0], ":10F000000000000000000000000000000000000000");
  // Record 64 starts at byte 1024, address F400, so it is the one that shows the end byte.
  EXPECT_EQ(hex[64], ":10F40000FE000000000000000000000000000000FE");
  EXPECT_EQ(hex[79], ":01F4F000001B");
  EXPECT_EQ(hex[80], ":00000001FF");
  V m = a.Messages();
  EXPECT_EQ(m[3], "Génération d'un fichier binaire de 1024 octets pour eprom");
  EXPECT_EQ(m[4], "Lignes assemblées : 2");
  EXPECT_EQ(m[5], "Taille du binaire : 1265 octets");
}

// The 65530 bytes and the end byte would need 65780, so the binary is written without the layout
// and the error does not stop the run.
TEST(Binaire, AKorvelLayoutTooLargeIsReportedAndTheRunGoesOn) {
  Assemblage a;
  a.ctx.GenCompKorv = true;
  a.Source("t.asm", "\tDS 65530\n").Lance();
  EXPECT_EQ(a.Binaire().size(), 65530u);
  EXPECT_EQ(a.Erreurs(), V{"Binaire généré trop grand pour le format Korvel"});
  EXPECT_EQ(a.Messages().back(), "Fin d'assemblage");
  EXPECT_FALSE(a.ctx.Fatal);
}

// A misplaced ENDS in pass 1 ends the run before any code is produced, so there is no binary and
// no listing. No EPROM message appears either, although the option is on.
TEST(Binaire, AFatalErrorInPassOneLeavesOnlyTheEndRecord) {
  Assemblage a;
  a.ctx.GenHex = a.ctx.GenEprom = a.ctx.GenListing = true;
  a.Source("t.asm", "\tNOP\n\tENDS\n").Lance();
  EXPECT_FALSE(a.dossier.Existe("prog.bin"));
  EXPECT_FALSE(a.dossier.Existe("prog.lst"));
  EXPECT_EQ(a.LignesSortie(".hex"), V{":00000001FF"});
  EXPECT_EQ(a.Messages(),
            (V{"Assemblage du fichier t.asm Passe 1",
               "[1] Fichier t.asm, Ligne 2, Directive ENDS mal placée",
               "Assemblage du fichier _orgend_.asm Passe 1", "Lignes assemblées : 0",
               "Taille du binaire : 0 octets", "Erreurs : 1", "Fin d'assemblage"}));
}

TEST(Binaire, AFatalErrorInPassTwoWritesTheBytesSoFarToTheHexFile) {
  Assemblage a;
  a.ctx.GenHex = a.ctx.GenEprom = true;
  // SIZE(X) is 0 in pass 1, where X comes later, and 5 in pass 2.
  a.Source("t.asm", "\tORG 100H\n\tMVI A,1\n\tORG 100H/(SIZE(X)-5)\nX\tDS 5\n").Lance();
  EXPECT_TRUE(a.ctx.Fatal);
  EXPECT_EQ(a.Erreurs(), (V{"[2] Fichier t.asm, Ligne 3, Division par zéro",
                            "[2] Fichier t.asm, Ligne 3, Erreur fatale : adresse de ORG indéfinie"}));
  EXPECT_FALSE(a.dossier.Existe("prog.bin"));
  // Unpadded, numbered from the origin that the failed ORG left.
  EXPECT_EQ(a.LignesSortie(".hex"), V({":02FFFD003E01C3", ":00000001FF"}));
  EXPECT_EQ(a.Messages()[a.Messages().size() - 3], "Taille du binaire : 2 octets");
}

// The message list gets a short general error, while EchecEcriture keeps the path and the reason.
// The failure counts as an error, yet the run still reaches its closing messages.
TEST(Binaire, ABinaryThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  Assemblage a;
  a.proprietaire.destination = a.dossier / "absent/prog.bin";
  a.Source("t.asm", "\tNOP\n").Lance();
  EXPECT_EQ(a.Erreurs(), V{"Échec de l'écriture du fichier binaire"});
  EXPECT_EQ(a.ctx.EchecEcriture, "Impossible d'écrire le fichier " + (a.dossier / "absent/prog.bin") +
                                    " : fichier ou dossier absent");
  EXPECT_EQ(a.Messages().back(), "Fin d'assemblage");
  EXPECT_EQ(a.Messages()[a.Messages().size() - 2], "Erreurs : 1");
}

}  // namespace
}  // namespace korv::test

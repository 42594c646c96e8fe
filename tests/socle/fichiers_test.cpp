/*
 * Checks how text and bytes travel between files and the program, and how paths are built and
 * searched. Bytes read are decoded to code points by their detected encoding and cut into lines,
 * while text written is gathered in a TexteFichier, turned into Windows-1252 and handed to a file
 * whole or in pieces. Tests about the disk itself work in a DossierTemp with real links, pipes and
 * devices; those about rereading and project paths use a file system in memory. When a text goes
 * out in pieces, it must be tied to its file before it is filled, and finished explicitly for the
 * file to appear.
 */
#include "socle/fichiers.h"
#include "socle/hexa.h"
#include "socle/texte_fichier.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <tuple>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <thread>

#include "outils/projet_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// A byte-order mark decides first, then whether all the bytes are valid UTF-8, and Windows-1252
// takes the rest. The choice is made for the whole file: in C3 A9 FF the first two bytes would be
// a valid é, but FF is not UTF-8, so all three are read as Windows-1252 and give Ã©ÿ. In UTF-16
// the pair D83D DE00 joins into the single character U+1F600.
TEST(Fichiers, SourcesAreDecodedByTheirByteOrderMarkOrAsUtf8OrAsWindows1252) {
  struct Cas {
    const char* nom;
    std::string octets;
    std::string texte;  // UTF-8
  } cas[] = {
      {"Ascii", "MVI A,'e'", "MVI A,'e'"},
      {"Utf8SansBom", "DB '\xC3\xA9t\xC3\xA9'", "DB 'été'"},
      {"Utf8AvecBom", "\xEF\xBB\xBF" "DB '\xC5\x93'", "DB 'œ'"},
      {"Windows1252", "DB '\xE9t\xE9', '\x80\x9C\x8C'", "DB 'été', '€œŒ'"},
      {"Utf8Invalide", "\xC3\xA9\xFF", "Ã©ÿ"},
      {"Utf16Le", std::string("\xFF\xFE" "D\0B\0 \0\xE9\0", 10), "DB é"},
      {"Utf16Be", std::string("\xFE\xFF\0D\0B\x20\xAC", 8), "DB€"},
      {"Utf16Paire", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
      {"BomSeul", "\xEF\xBB\xBF", ""},
  };
  for (const auto& c : cas) EXPECT_EQ(VersUtf8(DecodeTexte(c.octets)), c.texte) << c.nom;
}

// Going through code points and back must not lose a byte, so the mark is written again for
// Utf8Bom and both UTF-16 forms and not added elsewhere. Empty and plain ASCII content counts as
// UTF-8 without a mark. The bytes 81, 8D, 8F, 90 and 9D have no character in Windows-1252, yet
// they too must come back unchanged.
TEST(Fichiers, EachEncodingIsDetectedAndWritesBackTheSameBytes) {
  struct Cas {
    const char* nom;
    std::string octets;
    Codage codage;
  } cas[] = {
      {"Vide", "", Codage::Utf8},
      {"Ascii", " MVI A,1\r\n", Codage::Utf8},
      {"Utf8SansBom", "DB '\xC3\xA9t\xC3\xA9' ; \xE2\x82\xAC\n", Codage::Utf8},
      {"Utf8AvecBom", "\xEF\xBB\xBF" "DB '\xC5\x93'\r\n", Codage::Utf8Bom},
      {"Utf16Le", std::string("\xFF\xFE" "D\0B\0 \0\xE9\0\x3D\xD8\x00\xDE", 12), Codage::Utf16Le},
      {"Utf16Be", std::string("\xFE\xFF\0D\0B\x20\xAC\0\r\0\n", 12), Codage::Utf16Be},
      {"Windows1252", "DB '\xE9t\xE9', '\x80\x9C\x8C'\r\n", Codage::Windows1252},
      {"Windows1252OctetsLibres", "\x81\x8D\x8F\x90\x9D\xFF", Codage::Windows1252},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(DetecteCodage(c.octets), c.codage) << c.nom;
    std::string octets;
    std::size_t refus = 0;
    ASSERT_TRUE(EncodeTexte(DecodeTexte(c.octets), c.codage, octets, refus)) << c.nom;
    EXPECT_EQ(octets, c.octets) << c.nom;
  }
}

// The place reported is an index in code points from 0: in DB '☺' the D, B, space and quote take 0
// to 3, so the refusal is at 4. U+0080 is refused because byte 80 is read as the euro sign, which
// leaves no byte for U+0080. A lone surrogate and a value above 10FFFF are not characters that
// UTF-8 or UTF-16 can hold.
TEST(Fichiers, ACharacterThatTheEncodingCannotHoldIsRefusedWhereItStands) {
  struct Cas {
    const char* nom;
    std::u32string texte;
    Codage codage;
    std::size_t refus;
  } cas[] = {
      {"HorsDeWindows1252", U"DB '\u263A'", Codage::Windows1252, 4},
      {"EmojiEnWindows1252", U"; \U0001F600", Codage::Windows1252, 2},
      {"ControleLuCommeEuro", U"ab\u0080", Codage::Windows1252, 2},
      {"SubstitutSeulEnUtf8", std::u32string(U"a") + char32_t{0xD800}, Codage::Utf8, 1},
      {"HorsUnicodeEnUtf16", std::u32string(U"a") + char32_t{0x110000}, Codage::Utf16Le, 1},
  };
  for (const auto& c : cas) {
    std::string octets;
    // Starts at a value that no case expects, so a refusal that leaves the place unset is noticed.
    std::size_t refus = 99;
    EXPECT_FALSE(EncodeTexte(c.texte, c.codage, octets, refus)) << c.nom;
    EXPECT_EQ(refus, c.refus) << c.nom;
  }
}

// Later line ends do not count, even when they differ. A CR is an end by itself unless an LF
// follows at once, so "a\rb\r\n" gives Cr. A text without any line end gives CrLf.
TEST(Fichiers, TheLineEndOfATextIsItsFirst) {
  struct Cas {
    std::u32string texte;
    FinLigne fin;
  } cas[] = {
      {U"a\r\nb\n", FinLigne::CrLf}, {U"a\nb\r\n", FinLigne::Lf}, {U"a\rb\r\n", FinLigne::Cr},
      {U"a\r", FinLigne::Cr},        {U"ab", FinLigne::CrLf},     {U"", FinLigne::CrLf},
  };
  for (const auto& c : cas) EXPECT_EQ(DetecteFinLigne(c.texte), c.fin) << VersUtf8(c.texte);
}

// A line end closes its line and does not open another, so "A\n" is one line and an empty file has
// none. Only CR followed by LF counts as one end: in "A\n\rB" the LF and the CR each end a line,
// which leaves an empty one between A and B.
TEST(Fichiers, LinesEndAtCrLfLfOrCr) {
  struct Cas {
    std::string octets;
    V lignes;
  } cas[] = {
      {"", {}},
      {"A", {"A"}},
      {"A\r\nB\rC\nD", {"A", "B", "C", "D"}},
      {"A\n", {"A"}},
      {"A\r\n\r\n", {"A", ""}},
      {"\n", {""}},
      {"A\r\rB", {"A", "", "B"}},
      {"A\n\rB", {"A", "", "B"}},
      {"\xE9\r\n\xE9\r", {"é", "é"}},
      {"\xC3\xA9\n\n\xC3\xA9", {"é", "", "é"}},
  };
  DossierTemp d;
  for (const auto& c : cas) {
    d.Ecrit("f.asm", c.octets);
    // The same bytes go through the disk and then through memory, and both ways must cut them
    // alike.
    EXPECT_EQ(Textes(LitFichierTexte(d / "f.asm")), c.lignes) << c.octets;
    EXPECT_EQ(Textes(DecoupeLignes(TexteUtf8(c.octets))), c.lignes) << c.octets;
  }
}

TEST(Fichiers, AFileThatCannotBeReadNamesItselfAndWhy) {
  DossierTemp d;
  try {
    LitFichierTexte(d / "absent.asm");
    FAIL() << "no error";
  } catch (const ErreurFichier& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("Impossible de lire le fichier " + (d / "absent.asm")), std::string::npos) << m;
    // Only asks that some reason follows the colon, without fixing its words.
    EXPECT_GT(m.size(), ("Impossible de lire le fichier " + (d / "absent.asm") + " : ").size());
  }
}

TEST(Fichiers, TextFilesAreWindows1252WithCrLfAndNoBom) {
  DossierTemp d;
  d.Ecrit("sortie.txt", "un ancien contenu plus long\r\nsur deux lignes\r\n");
  // The arrow is not in Windows-1252 and is written as a question mark, where EncodeTexte would
  // refuse it. Each line gets its CR LF, the last and the empty one included.
  EcritFichierTexte(d / "sortie.txt", V{"Erreurs : 0", "été € œ", "", "→"});
  EXPECT_EQ(d.Lit("sortie.txt"), "Erreurs : 0\r\n\xE9t\xE9 \x80 \x9C\r\n\r\n?\r\n");
  // No lines at all still makes the file, with nothing in it.
  EcritFichierTexte(d / "vide.txt", V{});
  EXPECT_TRUE(d.Existe("vide.txt"));
  EXPECT_EQ(d.Lit("vide.txt"), "");
}

TEST(Fichiers, TextFilesWriteHexadecimalAsPrintfAndConvertWhereverTheAccentStands) {
  const std::uint32_t valeurs[] = {0,       1,        0xF,        0x10,       0xAB,       0x100,
                                   0xFFF,   0x1234,   0x10000,    0xABCDE,    0x7FFFFFFF, 0x80000000,
                                   0x12345, 0x123456, 0x1234567,  0xFFFFFFFF};
  // The number of digits is a minimum: 0x12345 asked with 2 digits still gives 12345, and 0xF with
  // 4 gives 000F.
  for (std::uint32_t v : valeurs)
    for (int chiffres : {0, 1, 2, 3, 4, 5, 8}) {
      char attendu[16];
      // With a precision of 0, printf writes nothing for the value 0, so the expected text is made
      // with at least one digit: Hexa asked for 0 digits must still give "0".
      std::snprintf(attendu, sizeof attendu, "%.*X", std::max(chiffres, 1), v);
      TexteFichier t;
      t.Hexa(v, chiffres);
      EXPECT_EQ(t.Octets(), attendu) << v << ", " << chiffres;
      EXPECT_EQ(korv::Hexa(v, std::max(chiffres, 1)), attendu) << v << ", " << chiffres;
    }
  // The accent first, last, on either side of each eight-byte word.
  for (std::size_t avant : {0, 1, 6, 7, 8, 9, 15, 16, 17, 40}) {
    // In UTF-8 the é takes two bytes. With 7 letters before it they fall at offsets 7 and 8, one
    // in each of two eight-byte words, while 6 and 8 keep them together.
    const std::string ascii(avant, 'a');
    TexteFichier t;
    t.Ligne(ascii + "é" + "z");
    // The second line is built from pieces and closed by hand, and must come out just like a line
    // given whole.
    t << ascii << "é";
    t.FinLigne();
    EXPECT_EQ(t.Octets(), ascii + "\xE9z\r\n" + ascii + "\xE9\r\n") << avant;
    // Lignes gives the text back in UTF-8 and without line ends, although Octets holds
    // Windows-1252 with CR LF.
    EXPECT_EQ(t.Lignes(), (V{ascii + "éz", ascii + "é"})) << avant;
  }
}

// Returns only what follows the fixed beginning of the message, after checking that beginning, so
// the tables can hold short reasons. A read that succeeds gives "(lu)", which lets one table mix
// accepted and refused paths.
std::string RaisonDeLecture(const std::string& chemin) {
  try {
    Disque().Lit(chemin);
  } catch (const ErreurFichier& e) {
    std::string m = e.what();
    std::string debut = "Impossible de lire le fichier " + chemin + " : ";
    EXPECT_EQ(m.substr(0, debut.size()), debut);
    // Cutting past the end of a string throws, so a message shorter than expected gives an empty
    // reason here and fails as an ordinary mismatch.
    return m.substr(std::min(debut.size(), m.size()));
  }
  return "(lu)";
}

// Only regular files and named pipes are read; anything else, and anything
// over 64 MiB, is refused with its reason, without waiting or reading on.
TEST(Fichiers, WhatIsNotARegularFileOrIsTooLargeIsRefused) {
  DossierTemp d;
  std::filesystem::create_directory(d.Chemin() / "dossier.asm");
  // A sparse file: its size alone refuses it.
  d.Ecrit("grand.asm", "");
  // Growing the file sets its size without writing 64 MiB to the disk. One byte over the limit is
  // enough to be refused.
  std::filesystem::resize_file(d.Chemin() / "grand.asm", TailleFichierMax + 1);
  d.Ecrit("juste.asm", "");
  std::filesystem::resize_file(d.Chemin() / "juste.asm", 4096);
  // The link is judged by what it leads to, and reading this device would never come to an end.
  std::filesystem::create_symlink("/dev/zero", d.Chemin() / "lien.asm");
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  std::string prise = d / "prise.asm";
  std::snprintf(adresse.sun_path, sizeof adresse.sun_path, "%s", prise.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // Binding a Unix socket creates its entry in the folder, which gives a path that is neither a
  // file, a folder, a device nor a pipe.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  struct Cas {
    std::string chemin, raison;
  } cas[] = {
      {d / "dossier.asm", "c'est un dossier"},
      {"/dev/zero", "c'est un périphérique, pas un fichier ordinaire"},
      {"/dev/null", "c'est un périphérique, pas un fichier ordinaire"},
      {d / "lien.asm", "c'est un périphérique, pas un fichier ordinaire"},
      {prise, "ce n'est pas un fichier ordinaire"},
      {d / "grand.asm", "fichier trop grand (plus de 64 Mio)"},
      {d / "absent.asm", "fichier ou dossier absent"},
      {d / "juste.asm", "(lu)"},
  };
  for (const auto& c : cas) EXPECT_EQ(RaisonDeLecture(c.chemin), c.raison) << c.chemin;
  ::close(fd);
  EXPECT_EQ(Disque().Nature(d / "dossier.asm"), NatureFichier::Dossier);
  // A device counts as a file for Nature, since it exists and is not a folder; only Lit refuses
  // it.
  EXPECT_EQ(Disque().Nature("/dev/zero"), NatureFichier::Fichier);
  EXPECT_EQ(Disque().Nature(d / "absent.asm"), NatureFichier::Absent);
}

// A named pipe is read as a stream, up to 64 MiB.
TEST(Fichiers, ANamedPipeIsReadAsAStreamUpToTheLimit) {
  DossierTemp d;
  const std::string tube = d / "tube.asm";
  ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
  // A pipe has no size to look at beforehand, so the limit must be counted while reading: 64 MiB
  // exactly still passes, one byte more does not.
  for (std::size_t taille : {std::size_t{5}, TailleFichierMax, TailleFichierMax + 1}) {
    // Opening a pipe for writing waits for a reader, and a pipe holds little at a time, so the
    // writer has to run beside the read.
    std::thread ecrivain([&] {
      int fd = ::open(tube.c_str(), O_WRONLY);
      std::string bloc(65536, 'N');
      for (std::size_t reste = taille; reste > 0;) {
        ssize_t n = ::write(fd, bloc.data(), std::min(reste, bloc.size()));
        if (n <= 0) break;  // the reader stopped
        // A write may take fewer bytes than it was offered, so only what was really taken is
        // deducted.
        reste -= static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
    if (taille <= TailleFichierMax)
      EXPECT_EQ(Disque().Lit(tube).size(), taille);
    else
      EXPECT_EQ(RaisonDeLecture(tube), "fichier trop grand (plus de 64 Mio)");
    // The writer refers to this round's size and the next round uses the same pipe, so it must be
    // finished before the loop goes on.
    ecrivain.join();
  }
}

// A file read again keeps the text and lines already made when its bytes are
// the very ones they were made of; any other file is decoded afresh.
TEST(Fichiers, AFileReadAgainUnchangedKeepsItsTextAndLines) {
  SystemeFichiersMemoire fs;
  fs.Fichiers["a.asm"] = "NOP\nRET";
  TexteSource source;
  LitSource("a.asm", fs, source);
  const char* texte = source.Texte.data();
  LitSource("a.asm", fs, source);
  EXPECT_EQ(source.Texte.data(), texte);
  EXPECT_EQ(V(source.Lignes.begin(), source.Lignes.end()), (V{"NOP", "RET"}));
  // Same length as before with one letter changed, so comparing sizes alone would keep the old
  // lines.
  fs.Fichiers["a.asm"] = "NOP\nRST";
  LitSource("a.asm", fs, source);
  EXPECT_EQ(V(source.Lignes.begin(), source.Lignes.end()), (V{"NOP", "RST"}));
  // A converted text is never taken for the file's bytes: read as UTF-16,
  // a byte-order mark followed by U+FEFF leaves U+FEFF in the text, whose
  // UTF-8 bytes make a file read as an empty text.
  fs.Fichiers["b.asm"] = std::string("\xFF\xFE\xFF\xFE", 4);
  LitSource("b.asm", fs, source);
  EXPECT_EQ(source.Texte, "\xEF\xBB\xBF");
  fs.Fichiers["b.asm"] = "\xEF\xBB\xBF";
  // The text left by the previous read is the same three bytes as this file. Comparing the two
  // would keep the old text, whereas these bytes are only a mark followed by nothing.
  LitSource("b.asm", fs, source);
  EXPECT_EQ(source.Texte, "");
}

// The disk compares a regular file of the same size only, a piece at a time;
// a named pipe is never opened for it, so nothing is taken from it.
TEST(Fichiers, TheDiskTellsARegularFileOfTheSameBytes) {
  DossierTemp d;
  std::string grand(200000, 'x');
  // The one differing byte lies far into the file, so a comparison that looked only at its
  // beginning would miss it.
  grand[150000] = 'y';
  d.Ecrit("a.asm", grand);
  d.Ecrit("vide.asm", "");
  std::filesystem::create_directory(d.Chemin() / "dossier.asm");
  const std::string tube = d / "tube.asm";
  ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
  std::string autre = grand;
  autre[150000] = 'z';
  ISystemeFichiers& disque = Disque();
  EXPECT_TRUE(disque.MemesOctets(d / "a.asm", grand));
  EXPECT_FALSE(disque.MemesOctets(d / "a.asm", autre));
  EXPECT_FALSE(disque.MemesOctets(d / "a.asm", grand.substr(1)));
  // All the file's bytes match the beginning of this longer text, so the length has to count as
  // well.
  EXPECT_FALSE(disque.MemesOctets(d / "a.asm", grand + "x"));
  EXPECT_TRUE(disque.MemesOctets(d / "vide.asm", ""));
  // Nothing to compare is not a match by itself: empty bytes equal an empty regular file, but not
  // a folder, a missing file, a pipe or a device.
  EXPECT_FALSE(disque.MemesOctets(d / "dossier.asm", ""));
  EXPECT_FALSE(disque.MemesOctets(d / "absent.asm", ""));
  // The pipe has no writer, so opening it for reading in the ordinary way would wait forever.
  EXPECT_FALSE(disque.MemesOctets(tube, ""));
  EXPECT_FALSE(disque.MemesOctets("/dev/null", ""));
}

TEST(Fichiers, WritesGoThroughATemporaryFileInTheSameFolder) {
  DossierTemp d;
  // The old content is 100 bytes and the new one 2, so writing over it without cutting the file
  // would leave 98 old bytes.
  d.Ecrit("prog.bin", std::string(100, 'x'));
  std::string raison;
  EXPECT_TRUE(Disque().Ecrit(d / "prog.bin", std::string("\x01\x02", 2), raison));
  EXPECT_EQ(d.Lit("prog.bin"), std::string("\x01\x02", 2));
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(d.Chemin())) ++n;
  // A single entry shows that the temporary file took the old one's place and did not stay beside
  // it.
  EXPECT_EQ(n, 1u);
  EXPECT_FALSE(Disque().Ecrit(d / "absent/prog.bin", "x", raison));
  EXPECT_EQ(raison, "fichier ou dossier absent");
  // Disque().Ecrit returns false with a reason, while EcritFichierTexte reports the same failure
  // by throwing.
  EXPECT_THROW(EcritFichierTexte(d / "absent/prog.lst", {"x"}), ErreurFichier);
  // A folder in the way is not replaced.
  std::filesystem::create_directory(d.Chemin() / "dossier.bin");
  EXPECT_FALSE(Disque().Ecrit(d / "dossier.bin", "x", raison));
  EXPECT_TRUE(std::filesystem::is_directory(d.Chemin() / "dossier.bin"));
}

// A text can go to its file in pieces as it grows: the file shows only once
// complete, the old one stays until then, and a text dropped before leaves
// nothing behind. A failure at any piece is told at the end.
TEST(Fichiers, ATextGoesToItsFileInPiecesAndShowsOnlyWhenComplete) {
  DossierTemp d;
  d.Ecrit("x.lst", "ancien");
  auto fichiersDuDossier = [&] {
    std::set<std::string> r;
    for (const auto& f : std::filesystem::directory_iterator(d.Chemin())) r.insert(f.path().filename());
    return r;
  };
  TexteFichier entier;
  auto remplit = [&](TexteFichier& t, bool aussiEntier) {
    // Enough lines for the text to outgrow what it keeps in memory and pass pieces on while it is
    // being filled.
    for (int i = 0; i < 40000; ++i) {
      const std::string ligne = "ligne " + std::to_string(i) + " \xC3\xA9t\xC3\xA9";
      t.Ligne(ligne);
      // This copy is not tied to any file, so it keeps all its bytes and serves as the expected
      // content of the complete write further down.
      if (aussiEntier) entier.Ligne(ligne);
    }
  };
  {
    const auto fichier = Disque().CommenceEcriture(d / "x.lst");
    // Declared after the file, so it is destroyed first and does not outlive the writer it points
    // to.
    TexteFichier t;
    t.DeverseDans(fichier.get());
    remplit(t, true);
    // Less than half is still held in memory, which shows that most of the text has already gone
    // to the writer.
    EXPECT_LT(t.Octets().size(), entier.Octets().size() / 2);
    EXPECT_EQ(d.Lit("x.lst"), "ancien");
  }
  // The writer was dropped without being finished, so the old file is untouched and the pieces
  // written so far are gone.
  EXPECT_EQ(d.Lit("x.lst"), "ancien");
  EXPECT_EQ(fichiersDuDossier(), std::set<std::string>{"x.lst"});

  const auto fichier = Disque().CommenceEcriture(d / "x.lst");
  TexteFichier t;
  t.DeverseDans(fichier.get());
  remplit(t, false);
  // Hands over what the text still holds and completes the file. The name is passed for the error
  // message, as the last part of this test shows.
  t.TermineDans(*fichier, d / "x.lst");
  EXPECT_EQ(d.Lit("x.lst"), std::string(entier.Octets()));
  EXPECT_EQ(fichiersDuDossier(), std::set<std::string>{"x.lst"});

  const auto ailleurs = Disque().CommenceEcriture(d / "absent/x.lst");
  TexteFichier u;
  u.DeverseDans(ailleurs.get());
  // The folder does not exist, yet filling the text raises nothing; the failure waits for
  // TermineDans, which throws it with the path and the reason.
  remplit(u, false);
  try {
    u.TermineDans(*ailleurs, d / "absent/x.lst");
    ADD_FAILURE() << "no error";
  } catch (const ErreurFichier& e) {
    EXPECT_EQ(std::string(e.what()),
              "Impossible d'écrire le fichier " + (d / "absent/x.lst") + " : fichier ou dossier absent");
  }
}

// The extension begins at the last dot of the last component: jeu.v1.bin loses only .bin, and the
// dot in travail.ancien is left alone because it belongs to a folder. Both slash and backslash end
// a folder. A name that is all extension, such as .bin, is replaced whole.
TEST(Fichiers, OutputNamesReplaceTheExtensionOfTheLastComponent) {
  struct Cas {
    const char* destination;
    const char* fin;
    const char* nom;
  } cas[] = {{"travail/jeu.bin", ".lst", "travail/jeu.lst"},
             {"travail/jeu.bin", "_sym.txt", "travail/jeu_sym.txt"},
             {"travail.ancien/jeu", ".lst", "travail.ancien/jeu.lst"},
             {"jeu", "_msg.txt", "jeu_msg.txt"},
             {"C:\\dev.x\\jeu", ".hex", "C:\\dev.x\\jeu.hex"},
             {"jeu.v1.bin", ".hex", "jeu.v1.hex"},
             {"rep/.bin", ".lst", "rep/.lst"}};
  for (const auto& c : cas) EXPECT_EQ(NomSortie(c.destination, c.fin), c.nom) << c.destination;
  EXPECT_EQ(NomSansRepertoire("a/b\\c.asm"), "c.asm");
  EXPECT_EQ(NomSansRepertoire("c.asm"), "c.asm");
  EXPECT_EQ(NomDeBase("rep.x/Mon.Util.asm"), "Mon.Util");
  EXPECT_EQ(NomDeBase("rep.x/util"), "util");
}

TEST(Fichiers, ChercheFichierTriesTheNameThenEachFolder) {
  DossierTemp d;
  d.Ecrit("a/x.inc", "");
  d.Ecrit("b/x.inc", "");
  d.Ecrit("b/y.inc", "");
  std::string a = (d.Chemin() / "a").string(), b = (d.Chemin() / "b").string();
  // Both folders hold x.inc, and the first in the list wins.
  EXPECT_EQ(ChercheFichier("x.inc", a + ";" + b), a + "/x.inc");
  // The empty entry before the first semicolon is passed over, and the slash ending a folder is
  // not doubled in the result.
  EXPECT_EQ(ChercheFichier("y.inc", ";" + a + "/;" + b), b + "/y.inc");
  // The name already leads to a file, so the list is not used, although b holds an x.inc too.
  EXPECT_EQ(ChercheFichier(d / "a/x.inc", b), d / "a/x.inc");
  EXPECT_EQ(ChercheFichier("z.inc", a + ";" + b), "");
  EXPECT_EQ(ChercheFichier("", a), "");
  EXPECT_EQ(ChercheFichier("a", d.Chemin().string()), "");  // a folder is not a file
}

// A project's paths, read from its folder: the name itself there first, then
// each folder of the list, relative ones read from there too.
TEST(Fichiers, ChercheFichierReadsTheNameAndTheListFromTheProjectFolder) {
  SystemeFichiersMemoire fs;
  for (const char* f : {"p/x.inc", "p/inc/y.inc", "inc/y.inc", "/abs/z.inc", "z.inc", "w.inc"}) fs.Fichiers[f] = "";
  EXPECT_EQ(ChercheFichier("x.inc", "inc", fs, "p"), "p/x.inc");
  // The list's relative folder is read from p here and from the current folder in the next call,
  // so the same arguments find two different files.
  EXPECT_EQ(ChercheFichier("y.inc", "inc", fs, "p"), "p/inc/y.inc");
  EXPECT_EQ(ChercheFichier("y.inc", "inc", fs), "inc/y.inc");
  EXPECT_EQ(ChercheFichier("z.inc", ";/abs", fs, "p"), "/abs/z.inc");
  // What lies in the current folder is not the project's.
  EXPECT_EQ(ChercheFichier("w.inc", "", fs, "p"), "");
  EXPECT_EQ(ChercheFichier("w.inc", "", fs), "w.inc");
}

TEST(Fichiers, AProjectPathIsReadFromTheProjectFolderUnlessItIsWhole) {
  // A path is whole when it begins with a slash, a backslash or a drive letter, and is then
  // returned unchanged. An empty path stays empty instead of becoming the folder, an empty folder
  // adds nothing, and a folder already ending in a slash gets no second one.
  const std::tuple<const char*, const char*, const char*> cas[] = {
      {"../jeu", "src/t.asm", "../jeu/src/t.asm"},
      {"/p", "t.asm", "/p/t.asm"},
      {"/", "t.asm", "/t.asm"},
      {"p/", "t.asm", "p/t.asm"},
      {"p", "/abs/t.asm", "/abs/t.asm"},
      {"p", "\\dev\\t.asm", "\\dev\\t.asm"},
      {"p", "C:\\dev\\t.asm", "C:\\dev\\t.asm"},
      {"p", "", ""},
      {"", "t.asm", "t.asm"},
  };
  for (const auto& [dossier, chemin, attendu] : cas) EXPECT_EQ(CheminDepuis(dossier, chemin), attendu) << chemin;
  // Each entry is treated on its own: mod becomes p/mod, /abs is kept, x/ keeps its final slash,
  // and the empty entry stays so that the list has as many entries as before.
  EXPECT_EQ(CheminsDepuis("p", "mod;;/abs;x/"), "p/mod;;/abs;p/x/");
  EXPECT_EQ(CheminsDepuis("p", ""), "");
  EXPECT_EQ(CheminsDepuis("", "mod;x"), "mod;x");
  const std::pair<const char*, const char*> dossiers[] = {
      {"jeu.prj", ""}, {"../jeu/jeu.prj", "../jeu"}, {"/jeu.prj", "/"}, {"a\\b.prj", "a"}, {"", ""}};
  // The root keeps its slash, as dropping it would leave an empty text, which is the answer for a
  // path without a folder.
  for (const auto& [chemin, dossier] : dossiers) EXPECT_EQ(DossierDe(chemin), dossier) << chemin;
}

}  // namespace
}  // namespace korv::test

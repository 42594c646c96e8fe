// The disk through Windows' calls: what reading and writing do with files,
// folders, devices and the spellings of one path.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "outils/projet_test.h"
#include "socle/systeme_fichiers.h"

namespace korv::test {
namespace {

namespace fsys = std::filesystem;

// Lists the folder's direct entries, without going into subfolders, so a test can show that a
// write left no temporary file beside its result.
std::set<std::string> Noms(const DossierTemp& d) {
  std::set<std::string> r;
  for (const auto& f : fsys::directory_iterator(d.Chemin())) {
    // The name is taken as UTF-8 and copied byte by byte, since the narrow string of a path would
    // go through the code page and might lose letters such as Ω.
    const std::u8string nom = f.path().filename().u8string();
    r.insert(std::string(nom.begin(), nom.end()));
  }
  return r;
}

// Turns a failed read into its message. When nothing is thrown the fixed text comes back instead,
// so a read that wrongly succeeds shows up as a plain mismatch. An exception of another type is
// not caught here and fails the test.
std::string Raison(const std::function<void()>& lit) {
  try {
    lit();
  } catch (const ErreurFichier& e) {
    return e.what();
  }
  return "aucune erreur";
}

TEST(DisqueWindows, AFileIsReplacedWholeAndNothingIsLeftBeside) {
  DossierTemp d;
  // Built as bytes: the standard library's narrow paths are in the code page.
  const std::string f = d.Chemin().generic_string() + "/sortie éèΩ.bin";
  std::string raison;
  ASSERT_TRUE(Disque().Ecrit(f, "ancien", raison)) << raison;
  // The length is given because the content holds a zero byte: 7 letters, then NUL, CR and LF make
  // 10. Built from the literal alone, the string would stop at 7.
  ASSERT_TRUE(Disque().Ecrit(f, std::string("nouveau\0\r\n", 10), raison)) << raison;
  EXPECT_EQ(Disque().Lit(f), std::string("nouveau\0\r\n", 10));
  EXPECT_EQ(Noms(d), std::set<std::string>{"sortie éèΩ.bin"});
  EXPECT_TRUE(Disque().MemesOctets(f, std::string("nouveau\0\r\n", 10)));
  // These 7 bytes are the beginning of the file's 10, so matching a prefix is not enough.
  EXPECT_FALSE(Disque().MemesOctets(f, "nouveau"));

  // A write that cannot be put in place leaves the old file and no other.
  EXPECT_FALSE(Disque().Ecrit(d / "absent/x.bin", "x", raison));
  EXPECT_EQ(raison, "fichier ou dossier absent");
  fsys::create_directory(d.Chemin() / "dossier");
  EXPECT_FALSE(Disque().Ecrit(d / "dossier", "x", raison));
  EXPECT_EQ(raison, "c'est un dossier");
}

TEST(DisqueWindows, FoldersAndDevicesAreNotReadAsFiles) {
  DossierTemp d;
  fsys::create_directory(d.Chemin() / "dossier");
  EXPECT_EQ(Disque().Nature(d / "dossier"), NatureFichier::Dossier);
  EXPECT_EQ(Disque().Nature(d / "absent"), NatureFichier::Absent);
  EXPECT_EQ(Raison([&] { Disque().Lit(d / "dossier"); }),
            "Impossible de lire le fichier " + (d / "dossier") + " : c'est un dossier");
  EXPECT_EQ(Raison([&] { Disque().Lit(d / "absent.asm"); }),
            "Impossible de lire le fichier " + (d / "absent.asm") + " : fichier ou dossier absent");
  // The names vary in case and extension, because Windows takes them for devices whatever folder
  // is put before them.
  for (const std::string nom : {"NUL", "nul.inc", "CON", "COM1.asm", "aux"}) {
    // Nature only tells a folder, a file or nothing, so a device counts as a file here. It is Lit
    // that turns it down.
    EXPECT_EQ(Disque().Nature(d / nom), NatureFichier::Fichier) << nom;
    EXPECT_EQ(Raison([&] { Disque().Lit(d / nom); }),
              "Impossible de lire le fichier " + (d / nom) + " : c'est un périphérique, pas un fichier ordinaire");
  }
  // An output named like a device goes to it, and no file is made.
  std::string raison;
  EXPECT_TRUE(Disque().Ecrit(d / "NUL", "abc", raison)) << raison;
  EXPECT_TRUE(Disque().Ecrit("NUL", "abc", raison)) << raison;
  EXPECT_EQ(Noms(d), std::set<std::string>{"dossier"});
}

TEST(DisqueWindows, OneFileUnderEverySpelling) {
  DossierTemp d;
  d.Ecrit("Prog.asm", "\tNOP\n");
  const std::string f = d / "Prog.asm";
  std::string autre = f;
  // The same path with backslashes, which Windows accepts as separators just like slashes.
  for (char& c : autre) c = c == '/' ? '\\' : c;
  EXPECT_TRUE(Disque().MemeFichier(f, autre));
  EXPECT_TRUE(Disque().MemeFichier(f, d / "PROG.ASM"));
  // No folder called dossier is made in this test: Windows removes "dossier/.." from the text of
  // the path before looking anything up.
  EXPECT_TRUE(Disque().MemeFichier(f, d / "./dossier/../Prog.asm"));
  d.Ecrit("autre.asm", "\tNOP\n");
  EXPECT_FALSE(Disque().MemeFichier(f, d / "autre.asm"));
  EXPECT_FALSE(Disque().MemeFichier(f, d / "absent.asm"));
  // Two equal spellings are not enough, as a device is not held to be the same file even as
  // itself.
  EXPECT_FALSE(Disque().MemeFichier("NUL", "NUL"));
  // The message gives the output as the caller spelled it, then the input as it stands in the
  // list, though they differ in case.
  EXPECT_EQ(RefusEcriture(Disque(), d / "prog.ASM", {f}),
            "Écriture de " + (d / "prog.ASM") + " refusée : c'est le fichier lu " + f);
}

TEST(DisqueWindows, AFileWrittenAsItGoesKeepsWhatWasWritten) {
  DossierTemp d;
  // The old text has 22 characters and the new one 16 in all, so a file not emptied at the start
  // would show a leftover tail.
  d.Ecrit("trace.txt", "ancien texte plus long");
  {
    auto f = Disque().CommenceEcritureAuFil(d / "trace.txt");
    f->Ajoute("ligne 1\n");
    EXPECT_EQ(d.Lit("trace.txt"), "ligne 1\n");  // in place, the old text gone
    f->Ajoute("ligne 2\n");
    std::string raison;
    EXPECT_TRUE(f->Termine(raison)) << raison;
  }
  EXPECT_EQ(d.Lit("trace.txt"), "ligne 1\nligne 2\n");
}

}  // namespace
}  // namespace korv::test
#endif

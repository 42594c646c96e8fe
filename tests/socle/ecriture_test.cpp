// What a write does to what lies under the path it was given: a link, a
// device, a pipe, a regular file, and a file the run reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <set>

#include "outils/projet_test.h"
#include "socle/fichiers.h"
#include "socle/systeme_fichiers.h"

namespace korv::test {
namespace {

namespace fsys = std::filesystem;

// Gives the names directly in the folder, links under their own name and not their target's.
// Comparing the whole set catches a forgotten temporary file as well as a missing entry.
std::set<std::string> Noms(const DossierTemp& d) {
  std::set<std::string> r;
  for (const auto& f : fsys::directory_iterator(d.Chemin())) r.insert(f.path().filename());
  return r;
}

// A character device made in the folder, as the system's own: null (1, 3)
// or full (1, 7). Skips the test where device nodes cannot be made.
void Peripherique(const DossierTemp& d, const std::string& nom, unsigned mineur) {
  if (::mknod((d / nom).c_str(), S_IFCHR | 0666, makedev(1, mineur)) != 0)
    GTEST_SKIP() << "no device node can be made here (not root)";
}

TEST(Ecriture, ADeviceIsWrittenInPlaceAndStaysADevice) {
  DossierTemp d;
  Peripherique(d, "null", 3);
  // GTEST_SKIP returns only from the helper it stands in, so the test body has to leave by itself
  // or it would go on without a device.
  if (testing::Test::IsSkipped()) return;
  std::string raison;
  EXPECT_TRUE(Disque().Ecrit(d / "null", "abc", raison)) << raison;
  // A write that renamed a temporary file over the node would succeed too, but would leave a
  // regular file here.
  EXPECT_TRUE(fsys::is_character_file(d.Chemin() / "null"));
  EXPECT_EQ(Noms(d), std::set<std::string>{"null"});
  // A text file too, all or nothing made none.
  EXPECT_NO_THROW(EcritFichierTexte(d / "null", {"une ligne"}));
  EXPECT_TRUE(fsys::is_character_file(d.Chemin() / "null"));
}

TEST(Ecriture, AFullDeviceTellsTheFailureAndIsLeftAlone) {
  DossierTemp d;
  Peripherique(d, "full", 7);
  if (testing::Test::IsSkipped()) return;
  std::string raison;
  // The full device accepts being opened and fails each write as a disk without room does, which
  // gives this error without filling anything.
  EXPECT_FALSE(Disque().Ecrit(d / "full", "abc", raison));
  EXPECT_EQ(raison, "plus de place sur le disque");
  EXPECT_TRUE(fsys::is_character_file(d.Chemin() / "full"));
  const auto fichier = Disque().CommenceEcritureAuFil(d / "full");
  // Opening worked, so there is no failure to tell yet; it appears with the first piece that is
  // really written.
  EXPECT_EQ(fichier->Echec(), "");
  fichier->Ajoute("x");
  EXPECT_EQ(fichier->Echec(), "plus de place sur le disque");
}

TEST(Ecriture, ALinkIsFollowedAndTheFileItNamesReplacedInItsOwnFolder) {
  DossierTemp d;
  d.Ecrit("vrai/prog.bin", "ancien");
  fsys::create_directory(d.Chemin() / "liens");
  // A relative target is read from the folder that holds the link: from liens, "../vrai/prog.bin"
  // leads to vrai/prog.bin beside it.
  fsys::create_symlink("../vrai/prog.bin", d.Chemin() / "liens/relatif");
  // This link leads to the other link, by a whole path, so reaching the file takes two steps of
  // different kinds.
  fsys::create_symlink(d.Chemin() / "liens/relatif", d.Chemin() / "chaine");
  fsys::create_symlink("absent.bin", d.Chemin() / "pendant");
  std::string raison;
  EXPECT_TRUE(Disque().Ecrit(d / "liens/relatif", "un", raison)) << raison;
  EXPECT_TRUE(fsys::is_symlink(d.Chemin() / "liens/relatif"));
  EXPECT_EQ(d.Lit("vrai/prog.bin"), "un");
  EXPECT_TRUE(Disque().Ecrit(d / "chaine", "deux", raison)) << raison;
  EXPECT_TRUE(fsys::is_symlink(d.Chemin() / "chaine"));
  EXPECT_EQ(d.Lit("vrai/prog.bin"), "deux");
  // A link to a file not made yet makes it where the link points.
  EXPECT_TRUE(Disque().Ecrit(d / "pendant", "trois", raison)) << raison;
  EXPECT_TRUE(fsys::is_symlink(d.Chemin() / "pendant"));
  EXPECT_EQ(d.Lit("absent.bin"), "trois");
  // The set covers the top folder only. Besides the folders and links made above it holds
  // absent.bin, made through the dangling link, and no temporary file.
  EXPECT_EQ(Noms(d), (std::set<std::string>{"vrai", "liens", "chaine", "pendant", "absent.bin"}));
  // Relative to the current folder, as a user writes it.
  const auto ici = fsys::current_path();
  // The current folder belongs to the whole process, so the result is kept aside and the folder
  // put back before anything is checked.
  fsys::current_path(d.Chemin() / "liens");
  // The path has no folder part, so the link's relative target must be resolved from the current
  // folder itself.
  const bool ecrit = Disque().Ecrit("relatif", "quatre", raison);
  fsys::current_path(ici);
  EXPECT_TRUE(ecrit) << raison;
  EXPECT_EQ(d.Lit("vrai/prog.bin"), "quatre");
}

TEST(Ecriture, ALoopOfLinksIsRefused) {
  DossierTemp d;
  // Each link names the other, so following them never reaches a file and the write has to give up
  // by itself.
  fsys::create_symlink("b", d.Chemin() / "a");
  fsys::create_symlink("a", d.Chemin() / "b");
  std::string raison;
  EXPECT_FALSE(Disque().Ecrit(d / "a", "x", raison));
  EXPECT_EQ(raison, "trop de liens symboliques");
  EXPECT_TRUE(fsys::is_symlink(d.Chemin() / "a"));
}

TEST(Ecriture, APipeWithAReaderReceivesTheBytesInPlace) {
  DossierTemp d;
  const std::string tube = d / "tube";
  ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
  // Opening a pipe for reading waits until a writer opens it, so the reader needs a thread of its
  // own.
  auto lecteur = std::async(std::launch::async, [&] {
    std::string lu;
    const int fd = ::open(tube.c_str(), O_RDONLY);
    char morceau[4096];
    // The read gives 0 only when every writer has closed its end, so the future below is ready
    // only if the write closed the pipe.
    for (ssize_t n; (n = ::read(fd, morceau, sizeof morceau)) > 0;) lu.append(morceau, static_cast<std::size_t>(n));
    ::close(fd);
    return lu;
  });
  // More than a pipe holds by default on Linux (65536 bytes), so the write can only finish while
  // the reader empties it, in more than one go.
  const std::string octets(200000, 'z');
  std::string raison;
  EXPECT_TRUE(Disque().Ecrit(tube, octets, raison)) << raison;
  EXPECT_EQ(lecteur.get(), octets);
  EXPECT_TRUE(fsys::is_fifo(tube));
  EXPECT_EQ(Noms(d), std::set<std::string>{"tube"});
}

TEST(Ecriture, APipeWhoseReaderLeftTellsItWithoutEndingTheProgram) {
  DossierTemp d;
  const std::string tube = d / "tube";
  ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
  auto lecteur = std::async(std::launch::async, [&] {
    const int fd = ::open(tube.c_str(), O_RDONLY);
    char c;
    // One byte is enough to show that the reader was really connected; it then closes its end
    // while the writer is still at work.
    const bool lu = ::read(fd, &c, 1) == 1;
    ::close(fd);
    return lu;
  });
  const auto fichier = Disque().CommenceEcriture(tube);
  // This byte has to reach the pipe at once. If it were held back, the reader would wait for it
  // and the next line would wait for the reader.
  fichier->Ajoute("a");
  // Getting the result waits until the reader has closed the pipe, so the writes that follow find
  // nobody at the other end.
  EXPECT_TRUE(lecteur.get());
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process, so
  // getting past this loop is part of the test. The limit of 100 pieces keeps the loop finite
  // should no failure be reported.
  for (int i = 0; i < 100 && fichier->Echec().empty(); ++i) fichier->Ajoute(std::string(65536, 'b'));
  EXPECT_EQ(fichier->Echec(), "le programme qui lisait s'est arrêté");
  std::string raison;
  // The failure met while adding pieces is still reported at the end, so a caller may check only
  // there.
  EXPECT_FALSE(fichier->Termine(raison));
}

TEST(Ecriture, AFileWrittenAsItGoesShowsEachPieceAndKeepsThemWhenDropped) {
  DossierTemp d;
  d.Ecrit("trace.txt", "un ancien contenu bien plus long");
  fsys::create_symlink("trace.txt", d.Chemin() / "lien");
  {
    const auto fichier = Disque().CommenceEcritureAuFil(d / "lien");
    // The old content is gone as soon as the writing starts, before any piece is added, unlike a
    // write that is put in place once complete.
    EXPECT_EQ(d.Lit("trace.txt"), "");
    fichier->Ajoute("premier\n");
    EXPECT_EQ(d.Lit("trace.txt"), "premier\n");
    fichier->Ajoute("second\n");
  }
  // The writer went out of scope without Termine, and the pieces already added stay in the file.
  EXPECT_EQ(d.Lit("trace.txt"), "premier\nsecond\n");
  EXPECT_TRUE(fsys::is_symlink(d.Chemin() / "lien"));
  EXPECT_EQ(Noms(d), (std::set<std::string>{"trace.txt", "lien"}));
  fsys::create_directory(d.Chemin() / "dossier");
  const std::pair<std::string, std::string> echecs[] = {
      {"dossier", "c'est un dossier"}, {"absent/t.txt", "fichier ou dossier absent"}};
  for (const auto& [nom, raison] : echecs) {
    const auto fichier = Disque().CommenceEcritureAuFil(d / nom);
    EXPECT_EQ(fichier->Echec(), raison) << nom;
    // Adding to a writer that could not open is allowed: the piece changes nothing, and Termine
    // gives the reason already known from the start.
    fichier->Ajoute("x");
    std::string r;
    EXPECT_FALSE(fichier->Termine(r));
    EXPECT_EQ(r, raison);
  }
}

TEST(Ecriture, AFolderIsToldAtOnce) {
  DossierTemp d;
  fsys::create_directory(d.Chemin() / "x.bin");
  // The reason is there before a single byte is added, so a caller can stop before preparing its
  // output.
  const auto fichier = Disque().CommenceEcriture(d / "x.bin");
  EXPECT_EQ(fichier->Echec(), "c'est un dossier");
  EXPECT_EQ(Noms(d), std::set<std::string>{"x.bin"});
}

TEST(Ecriture, AnOutputThatIsAnInputUnderAnySpellingIsRefusedNamingBoth) {
  DossierTemp d;
  d.Ecrit("src/p.asm", "");
  d.Ecrit("p.prj", "");
  fsys::create_symlink("src/p.asm", d.Chemin() / "lien.asm");
  // A hard link is a second name for the same file with no link to follow, so neither the text of
  // the paths nor resolving links can tell that the two are one.
  fsys::create_hard_link(d.Chemin() / "p.prj", d.Chemin() / "dur.prj");
  const std::vector<std::string> entrees = {d / "p.prj", d / "src/p.asm"};
  const std::pair<std::string, std::string> cas[] = {
      {d / "p.prj", d / "p.prj"},
      {d / "src/../p.prj", d / "p.prj"},
      {d / "dur.prj", d / "p.prj"},
      {d / "lien.asm", d / "src/p.asm"},
      {d / "src//p.asm", d / "src/p.asm"},
      {d / "p.bin", ""},
      {d / "src", ""},
  };
  for (const auto& [sortie, entree] : cas) {
    // An empty expected text means the write is allowed. That holds for p.bin, which does not
    // exist, and for src, a folder that contains an input but is not one.
    const std::string attendu =
        entree.empty() ? "" : "Écriture de " + sortie + " refusée : c'est le fichier lu " + entree;
    EXPECT_EQ(RefusEcriture(Disque(), sortie, entrees), attendu) << sortie;
  }
  SystemeFichiersMemoire memoire;
  memoire.Fichiers["p.asm"] = "";
  // The file system in memory goes through the same check, here with the output spelled exactly
  // like the input.
  EXPECT_NE(RefusEcriture(memoire, "p.asm", {"p.asm"}), "");
  EXPECT_EQ(RefusEcriture(memoire, "p.bin", {"p.asm"}), "");
}

}  // namespace
}  // namespace korv::test

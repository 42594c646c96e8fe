// Whole multi-module projects assembled and compared with their expected
// outputs. Each folder of donnees/projets (and of its sub-folders) that holds
// a projet.prj is one case: the project's files are copied into a scratch
// folder, its relative paths are taken from there, and the run's outputs are
// compared with the folder's expected files:
//   attendu_messages.txt  the message list (UTF-8, one a line, without the
//                         elapsed-time line), the scratch folder written <dossier>;
//   attendu_binaire.txt   the binary file's bytes in hexadecimal, 16 a line;
//   attendu.lst           the listing, decoded to UTF-8 with LF line ends.
// A missing binary or listing file means that the run must not write it.
// With KORVASM_REGENERE_GOLDEN=1 in the environment, the expected files are
// written from the run instead (to be reviewed before they are committed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "socle/fichiers.h"
#include "outils/projet_test.h"
#include "projet/projet.h"

namespace korv::test {
namespace {

namespace fs = std::filesystem;

const fs::path Racine = fs::path(KORVASM_DONNEES_GOLDEN) / "projets";

std::string LitTout(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void EcritTout(const fs::path& p, const std::string& texte) {
  std::ofstream(p, std::ios::binary) << texte;
}

std::string Remplace(std::string texte, const std::string& quoi, const std::string& par) {
  for (auto p = texte.find(quoi); p != std::string::npos; p = texte.find(quoi, p + par.size()))
    texte.replace(p, quoi.size(), par);
  return texte;
}

std::string TexteBinaire(const std::vector<std::uint8_t>& octets) {
  std::string r;
  for (std::size_t i = 0; i < octets.size(); i += 16) {
    std::vector<std::uint8_t> ligne(octets.begin() + static_cast<std::ptrdiff_t>(i),
                                    octets.begin() + static_cast<std::ptrdiff_t>(
                                                         std::min(i + 16, octets.size())));
    r += Hexa(ligne) + "\n";
  }
  return r;
}

struct Sorties {
  std::string Messages, Binaire, Listing;
  bool AvecBinaire = false, AvecListing = false;
};

Sorties AssembleCas(const fs::path& donnees) {
  Assemblage a;
  std::string message;
  EXPECT_EQ(a.ChargeDossier(donnees, message), ResultatChargement::Charge) << message;
  a.Lance();

  const std::string dossier = a.dossier.Chemin().string();
  Sorties r;
  for (const auto& m : a.Messages()) r.Messages += Remplace(m, dossier, "<dossier>") + "\n";
  const std::string& destination = a.proprietaire.destination;
  r.AvecBinaire = FichierExiste(Disque(), destination);
  if (r.AvecBinaire) r.Binaire = TexteBinaire(a.Binaire());
  r.AvecListing = FichierExiste(Disque(), NomSortie(destination, ".lst"));
  for (const auto& ligne : a.LignesSortie(".lst"))
    r.Listing += Remplace(VersUtf8(DecodeTexte(ligne)), dossier, "<dossier>") + "\n";
  return r;
}

void Regenere(const fs::path& donnees, const Sorties& s) {
  EcritTout(donnees / "attendu_messages.txt", s.Messages);
  std::error_code ec;
  if (s.AvecBinaire)
    EcritTout(donnees / "attendu_binaire.txt", s.Binaire);
  else
    fs::remove(donnees / "attendu_binaire.txt", ec);
  if (s.AvecListing)
    EcritTout(donnees / "attendu.lst", s.Listing);
  else
    fs::remove(donnees / "attendu.lst", ec);
}

// The first differing line, for a readable failure.
::testing::AssertionResult MemeTexte(const std::string& attendu, const std::string& obtenu) {
  if (attendu == obtenu) return ::testing::AssertionSuccess();
  std::istringstream a(attendu), o(obtenu);
  std::string la, lo;
  for (int n = 1;; ++n) {
    bool fa = !std::getline(a, la), fo = !std::getline(o, lo);
    if (fa || fo || la != lo)
      return ::testing::AssertionFailure() << "ligne " << n << "\n  attendu : [" << (fa ? "<fin>" : la)
                                           << "]\n  obtenu  : [" << (fo ? "<fin>" : lo) << "]";
  }
}

std::vector<std::string> Cas() {
  std::vector<std::string> r;
  for (const auto& entree : fs::recursive_directory_iterator(Racine))
    if (entree.path().filename() == "projet.prj")
      r.push_back(fs::relative(entree.path().parent_path(), Racine).generic_string());
  std::sort(r.begin(), r.end());
  return r;
}

class ProjetComplet : public ::testing::TestWithParam<std::string> {};

TEST_P(ProjetComplet, OutputsMatchTheExpectedFiles) {
  const fs::path donnees = Racine / GetParam();
  Sorties s = AssembleCas(donnees);
  const char* regenere = std::getenv("KORVASM_REGENERE_GOLDEN");
  if (regenere && std::string(regenere) == "1") {
    Regenere(donnees, s);
    GTEST_SKIP() << "fichiers attendus réécrits";
  }
  ASSERT_TRUE(fs::exists(donnees / "attendu_messages.txt"));
  EXPECT_TRUE(MemeTexte(LitTout(donnees / "attendu_messages.txt"), s.Messages)) << "messages";
  EXPECT_EQ(s.AvecBinaire, fs::exists(donnees / "attendu_binaire.txt")) << "binaire écrit";
  if (s.AvecBinaire && fs::exists(donnees / "attendu_binaire.txt")) {
    EXPECT_TRUE(MemeTexte(LitTout(donnees / "attendu_binaire.txt"), s.Binaire)) << "binaire";
  }
  EXPECT_EQ(s.AvecListing, fs::exists(donnees / "attendu.lst")) << "listing écrit";
  if (s.AvecListing && fs::exists(donnees / "attendu.lst")) {
    EXPECT_TRUE(MemeTexte(LitTout(donnees / "attendu.lst"), s.Listing)) << "listing";
  }
}

TEST(ProjetsGolden, EveryCaseFolderIsFound) {
  // Guards against a data folder that moved: the cases below must all run.
  auto cas = Cas();
  for (const char* nom : {"macros_conditions", "structures", "modules", "fatales/macro_recursive"})
    EXPECT_NE(std::find(cas.begin(), cas.end(), nom), cas.end()) << nom;
}

std::string NomDeCas(const ::testing::TestParamInfo<std::string>& info) {
  std::string r = info.param;
  for (char& c : r)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return r;
}

INSTANTIATE_TEST_SUITE_P(Golden, ProjetComplet, ::testing::ValuesIn(Cas()), NomDeCas);

}  // namespace
}  // namespace korv::test

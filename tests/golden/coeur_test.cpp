// Whole projects of the assembler core, compared with outputs worked out by
// hand. Each folder of donnees/coeur is one case: its files are copied into a
// scratch folder, its projet.prj is loaded with its relative paths taken from
// there, and the run (with a fixed clock) must give:
//   attendu_messages.txt  the message list, one entry a line, UTF-8, the
//                         scratch folder written <dossier>;
//   attendu_binaire.txt   the binary file's bytes in hexadecimal, 16 a line;
//   attendu.hex, attendu_msg.txt, attendu.lst, attendu_sym.txt
//                         the output file of that ending, byte for byte.
// An output without its expected file must not be written at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "socle/fichiers.h"
#include "outils/projet_test.h"
#include "projet/projet.h"

namespace korv::test {
namespace {

namespace fs = std::filesystem;

const fs::path Racine = fs::path(KORVASM_DONNEES_GOLDEN) / "coeur";

std::vector<std::string> Cas() {
  std::vector<std::string> noms;
  for (const auto& d : fs::directory_iterator(Racine))
    if (fs::exists(d.path() / "projet.prj")) noms.push_back(d.path().filename().string());
  std::sort(noms.begin(), noms.end());
  return noms;
}

std::string Remplace(std::string texte, const std::string& de, const std::string& par) {
  for (std::size_t p = 0; (p = texte.find(de, p)) != std::string::npos; p += par.size())
    texte.replace(p, de.size(), par);
  return texte;
}

std::string DepuisDossier(const DossierTemp& d, const std::string& chemin) {
  if (chemin.empty() || fs::path(chemin).is_absolute()) return chemin;
  return d / chemin;
}

// Every ";"-separated folder of a search path, taken from the scratch folder.
std::string CheminsDepuis(const DossierTemp& d, const std::string& chemins) {
  std::string r;
  std::size_t debut = 0;
  for (;;) {
    std::size_t fin = chemins.find(';', debut);
    std::string rep = chemins.substr(debut, fin == std::string::npos ? fin : fin - debut);
    r += DepuisDossier(d, rep);
    if (fin == std::string::npos) return r;
    r += ';';
    debut = fin + 1;
  }
}

std::string EnHexa(const std::string& octets) {
  std::string r;
  char t[4];
  for (std::size_t i = 0; i < octets.size(); ++i) {
    std::snprintf(t, sizeof t, "%02X", static_cast<unsigned char>(octets[i]));
    r += t;
    r += (i % 16 == 15 || i + 1 == octets.size()) ? '\n' : ' ';
  }
  return r;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, GivesTheExpectedOutputs) {
  const fs::path source = Racine / GetParam();
  DossierTemp d;
  fs::copy(source, d.Chemin(), fs::copy_options::recursive);
  const std::string dossier = d.Chemin().string();

  Projet projet;
  std::string message;
  ASSERT_EQ(ChargeProjet(d / "projet.prj", projet, message), ResultatChargement::Charge) << message;
  HorlogeFixe horloge;
  ProprietaireTest proprietaire;
  for (const auto& s : projet.Sources) proprietaire.sources.push_back(DepuisDossier(d, s));
  proprietaire.destination = DepuisDossier(d, projet.Destination);
  proprietaire.cheminSources = CheminsDepuis(d, projet.CheminSources);
  proprietaire.cheminInclus = CheminsDepuis(d, projet.CheminInclus);
  TContexteAsm ctx(proprietaire, &horloge);
  AppliqueOptions(ctx, projet.Options);
  AssembleProjet(ctx);

  std::string messages;
  for (const auto& m : ctx.Messages) messages += Remplace(m.Texte, dossier, "<dossier>") + "\n";
  EXPECT_EQ(messages, d.Lit("attendu_messages.txt"));

  const std::string binaire = NomSansRepertoire(proprietaire.destination);
  const fs::path repSortie = fs::path(proprietaire.destination).parent_path();
  auto lit = [&](const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  if (d.Existe("attendu_binaire.txt")) {
    ASSERT_TRUE(fs::exists(proprietaire.destination));
    EXPECT_EQ(EnHexa(lit(proprietaire.destination)), d.Lit("attendu_binaire.txt"));
  } else {
    EXPECT_FALSE(fs::exists(proprietaire.destination)) << binaire;
  }
  for (const char* fin : {".hex", "_msg.txt", ".lst", "_sym.txt"}) {
    const std::string attendu = std::string("attendu") + fin;
    const std::string sortie = NomSortie(proprietaire.destination, fin);
    if (d.Existe(attendu)) {
      ASSERT_TRUE(fs::exists(sortie)) << sortie;
      EXPECT_EQ(lit(sortie), Remplace(d.Lit(attendu), "<dossier>", dossier)) << fin;
    } else {
      EXPECT_FALSE(fs::exists(sortie)) << sortie;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Coeur, Golden, ::testing::ValuesIn(Cas()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace korv::test

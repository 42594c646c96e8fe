/*
 * Builds a throwaway project in a scratch folder, runs the assembler over it and reads the results
 * back for the tests. Source or ChargeDossier fills the owner with paths inside that folder, Lance
 * then runs the engine on the shared context, and the readers come last. Binaire and LignesSortie
 * read files from the disk, while Image, Messages, Erreurs and Valeur look into the context. The
 * free functions at the end turn bytes and lines into comparable text and generate macro sources.
 */
#include "outils/projet_test.h"

#include <fstream>
#include <random>
#include <sstream>

#include "socle/fichiers.h"

namespace korv::test {

DossierTemp::DossierTemp() {
  std::random_device alea;
  // Written with "/" on every system, as the engine joins the paths it makes.
  chemin_ = (std::filesystem::temp_directory_path() /
             ("korvasm-test-" + std::to_string(alea()) + std::to_string(alea()))).generic_string();
  std::filesystem::create_directories(chemin_);
}

// The error_code overload keeps remove_all from throwing out of a destructor when a file cannot be
// deleted.
DossierTemp::~DossierTemp() {
  std::error_code ec;
  std::filesystem::remove_all(chemin_, ec);
}

void DossierTemp::Ecrit(const std::string& nom, const std::string& contenu) const {
  auto p = chemin_ / nom;
  std::filesystem::create_directories(p.parent_path());
  // Binary mode keeps "\n" and "\r\n" as the test gave them. The unnamed stream closes at the end
  // of the statement, so the file is complete on return.
  std::ofstream(p, std::ios::binary) << contenu;
}

std::string DossierTemp::Lit(const std::string& nom) const {
  std::ifstream f(chemin_ / nom, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool DossierTemp::Existe(const std::string& nom) const {
  return std::filesystem::exists(chemin_ / nom);
}

// ctx takes the owner and the clock, which the class declares before it so that they are built
// first.
Assemblage::Assemblage() : ctx(proprietaire, &horloge) {
  proprietaire.destination = dossier / "prog.bin";
}

Assemblage& Assemblage::Source(const std::string& nom, const std::string& texte) {
  dossier.Ecrit(nom, texte);
  proprietaire.sources.push_back(dossier / nom);
  return *this;
}

ResultatChargement Assemblage::ChargeDossier(const std::filesystem::path& donnees,
                                             std::string& message) {
  // The copy has no overwrite option, so it throws if a file of the same name is already in the
  // scratch folder.
  std::filesystem::copy(donnees, dossier.Chemin(), std::filesystem::copy_options::recursive);
  Projet p;
  ResultatChargement r = ChargeProjet(dossier / "projet.prj", p, message);
  for (const auto& s : p.Sources) proprietaire.sources.push_back(dossier / s);
  proprietaire.destination = dossier / p.Destination;
  proprietaire.cheminSources = DansDossier(dossier, p.CheminSources);
  proprietaire.cheminInclus = DansDossier(dossier, p.CheminInclus);
  AppliqueOptions(ctx, p.Options);
  return r;
}

Assemblage& Assemblage::Lance() {
  // Earlier messages stay in the context; marking their count here limits Messages and Erreurs to
  // this run.
  debutMessages_ = ctx.Messages.size();
  AssembleProjet(ctx);
  return *this;
}

std::vector<std::uint8_t> Assemblage::Binaire() const {
  std::string s = dossier.Lit(NomSansRepertoire(proprietaire.destination));
  return {s.begin(), s.end()};
}

std::vector<std::uint8_t> Assemblage::Image() const {
  return {ctx.Code.begin(), ctx.Code.begin() + ctx.IndCode};
}

std::vector<std::string> Assemblage::Messages() const {
  std::vector<std::string> r;
  for (std::size_t i = debutMessages_; i < ctx.Messages.size(); ++i)
    if (ctx.Messages[i].Texte.rfind("Temps écoulé : ", 0) != 0) r.push_back(ctx.Messages[i].Texte);
  return r;
}

std::vector<std::string> Assemblage::Erreurs() const {
  std::vector<std::string> r;
  for (std::size_t i = debutMessages_; i < ctx.Messages.size(); ++i)
    if (ctx.Messages[i].Erreur) r.push_back(ctx.Messages[i].Texte);
  return r;
}

std::vector<std::string> Assemblage::LignesSortie(const std::string& fin) const {
  std::string s = dossier.Lit(NomSansRepertoire(NomSortie(proprietaire.destination, fin)));
  std::vector<std::string> r;
  std::size_t debut = 0;
  for (std::size_t p; (p = s.find("\r\n", debut)) != std::string::npos; debut = p + 2)
    r.push_back(s.substr(debut, p - debut));
  // A last line without "\r\n" is kept, but a final "\r\n" adds no empty line: "a\r\nb" gives a
  // and b, "a\r\n" gives a alone.
  if (debut < s.size()) r.push_back(s.substr(debut));
  return r;
}

std::int32_t Assemblage::Valeur(const std::string& symbole) const {
  int i = ctx.Etiq.Cherche(symbole);
  return i < 0 ? -1000000 : ctx.Etiq[i].Rec.Valeur;
}

std::string Hexa(const std::vector<std::uint8_t>& octets) {
  std::string r;
  // Two digits and the terminating zero fit, as an octet never exceeds FF.
  char t[4];
  for (auto o : octets) {
    std::snprintf(t, sizeof t, "%02X", o);
    if (!r.empty()) r += ' ';
    r += t;
  }
  return r;
}

std::vector<std::string> Textes(const ListeLignes& lignes) {
  return Textes(VuesLignes(lignes.begin(), lignes.end()));
}

std::vector<std::string> Textes(const VuesLignes& lignes) {
  std::vector<std::string> r;
  for (const auto& l : lignes) r.emplace_back(l);
  return r;
}

std::vector<std::string> LignesDeveloppement(const TContexteAsm& ctx, std::size_t k) {
  return Textes(DecoupeVues(ctx.ListeMacDev[k]));
}

std::string ArbreDeMacros(int n, const std::string& corps) {
  // corps must end with a line break, since the ENDM line is appended directly to it.
  std::string source = "M1\tMACRO\n" + corps + "\tENDM\n";
  for (int i = 2; i <= n; ++i)
    source += "M" + std::to_string(i) + "\tMACRO\n\tM" + std::to_string(i - 1) + "\n\tM" +
              std::to_string(i - 1) + "\n\tENDM\n";
  return source + "\tM" + std::to_string(n) + "\n";
}

std::string DansDossier(const DossierTemp& d, const std::string& chemins) {
  std::string r;
  std::size_t debut = 0;
  // For "a;b" debut goes 0, 2, 4 and the loop ends past the size, 3. Empty entries, as in "a;;b",
  // are dropped.
  while (debut <= chemins.size()) {
    std::size_t fin = chemins.find(';', debut);
    if (fin == std::string::npos) fin = chemins.size();
    if (fin > debut) r += (r.empty() ? "" : ";") + (d / chemins.substr(debut, fin - debut));
    debut = fin + 1;
  }
  return r;
}

}  // namespace korv::test

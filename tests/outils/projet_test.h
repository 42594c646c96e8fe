// Test support: a temporary folder of source files, an owner that records
// messages, a fixed clock, and a run of the engine over them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assemblage/assemblage.h"
#include "socle/contexte.h"
#include "projet/projet.h"

namespace korv::test {

class HorlogeFixe : public IHorloge {
 public:
  std::uint32_t ticks = 1000;
  std::uint32_t pas = 0;  // added at every reading
  DateHeure date{5, 3, 2025, 9, 7, 3};
  std::uint32_t Ticks() override { return ticks += pas; }
  DateHeure Maintenant() override { return date; }
};

class ProprietaireTest : public IProprietaire {
 public:
  std::string destination;
  std::vector<std::string> sources;
  std::string cheminSources, cheminInclus;
  std::vector<EntreeMessage> messages;
  int statut = -1;

  std::string Destination() override { return destination; }
  std::vector<std::string> Sources() override { return sources; }
  std::string CheminSources() override { return cheminSources; }
  std::string CheminInclus() override { return cheminInclus; }
  void MessageAjoute(const EntreeMessage& entree) override { messages.push_back(entree); }
  void RafraichitStatut(int cptErr) override { statut = cptErr; }
};

// A message entry of the given text and colour, with no place in a file.
inline EntreeMessage Message(std::string texte, bool erreur = false) {
  EntreeMessage m;
  m.Texte = std::move(texte);
  m.Erreur = erreur;
  return m;
}

// A scratch folder removed at the end of the test.
class DossierTemp {
 public:
  DossierTemp();
  ~DossierTemp();
  const std::filesystem::path& Chemin() const { return chemin_; }
  std::string operator/(const std::string& nom) const { return (chemin_ / nom).generic_string(); }
  // Writes text as bytes (UTF-8 as given), creating folders.
  void Ecrit(const std::string& nom, const std::string& contenu) const;
  std::string Lit(const std::string& nom) const;  // empty when absent
  bool Existe(const std::string& nom) const;

 private:
  std::filesystem::path chemin_;
};

// A whole run over sources written in a scratch folder.
class Assemblage {
 public:
  Assemblage();
  DossierTemp dossier;
  HorlogeFixe horloge;
  ProprietaireTest proprietaire;
  TContexteAsm ctx;

  // Adds a source file to the project (written into the folder).
  Assemblage& Source(const std::string& nom, const std::string& texte);
  // Copies a project folder (projet.prj and its files) into the scratch
  // folder and takes sources, destination, paths and options from its
  // project file, all relative to that folder.
  ResultatChargement ChargeDossier(const std::filesystem::path& donnees, std::string& message);
  // Runs the project; the destination defaults to prog.bin in the folder.
  Assemblage& Lance();
  // The binary file written, as bytes.
  std::vector<std::uint8_t> Binaire() const;
  // The image generated (bytes 0 to IndCode - 1), whether written or not.
  std::vector<std::uint8_t> Image() const;
  // Message texts of the last run (the summary's elapsed-time line removed).
  std::vector<std::string> Messages() const;
  std::vector<std::string> Erreurs() const;  // red entries only
  // Lines of an output file next to the destination ("\r\n" split).
  std::vector<std::string> LignesSortie(const std::string& fin) const;
  std::int32_t Valeur(const std::string& symbole) const;  // value in Etiq, or -1000000

 private:
  std::size_t debutMessages_ = 0;
};

// Bytes written as "3E 41 D3": a readable form for comparisons.
std::string Hexa(const std::vector<std::uint8_t>& octets);

// Lines as UTF-8 texts.
std::vector<std::string> Textes(const ListeLignes& lignes);
std::vector<std::string> Textes(const VuesLignes& lignes);
// The lines of the expansion recorded as number k.
std::vector<std::string> LignesDeveloppement(const TContexteAsm& ctx, std::size_t k);

// Macros M1 to Mn, M1 holding the lines of corps and each other one calling
// the one below twice, then a call of Mn: 2^n - 1 expansions.
std::string ArbreDeMacros(int n, const std::string& corps);

// Each ";"-separated directory of a search path, taken in the scratch folder.
std::string DansDossier(const DossierTemp& d, const std::string& chemins);

}  // namespace korv::test

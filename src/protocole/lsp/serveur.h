// The language server: the protocol's methods over the workspace's projects,
// each assembled in memory with the unsaved texts of the open documents.
// Diagnostics are the runs' messages, pushed a short while after the last
// change; navigation reads the names the last run recorded.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "protocole/jsonrpc.h"
#include "protocole/lsp/espace.h"
#include "protocole/lsp/uri.h"

namespace korv::lsp {

using Horloge = std::chrono::steady_clock;

// The wait after a change before the projects run again: keys typed in a
// row make one run.
constexpr std::chrono::milliseconds DelaiDiagnostics{30};

struct TDocument {
  std::string Chemin;
  std::int64_t Version = 0;
  std::string Texte;
};

class TServeurLsp {
 public:
  explicit TServeurLsp(std::function<void(const json&)> envoie);

  TDispatcheurJsonRpc& Dispatcheur() { return rpc_; }
  // When the projects changed must run, none when nothing waits.
  std::optional<Horloge::time_point> Echeance() const { return echeance_; }
  // Runs the projects changed and pushes their diagnostics.
  void Echu();
  bool Fini() const { return fini_; }
  // The process's exit code: 0 after shutdown then exit, 1 otherwise.
  int CodeSortie() const { return arrete_ ? 0 : 1; }

 private:
  enum class Etat { Attente, Pret, Arrete };
  void Enregistre();
  std::optional<ErreurRpc> Garde(std::string_view methode, bool requete) const;

  json Initialise(const json& p);
  // Takes the settings of initializationOptions or of the configuration
  // ("projets", "etatsT"); true when they name projects.
  bool PrendReglages(const json& reglages);
  void Ouvre(const json& p);
  void Change(const json& p);
  void Ferme(const json& p);
  void Sauve(const json& p);
  void FichiersSurveilles(const json& p);

  json Definition(const json& p);
  json References(const json& p);
  json Survol(const json& p);
  json SymbolesDocument(const json& p);
  json SymbolesEspace(const json& p);
  json Surlignage(const json& p);
  json Completion(const json& p);
  json Replis(const json& p);
  json PrepareRenommage(const json& p);
  json IndicationsEnLigne(const json& p);
  json LentillesCode(const json& p);
  json AideSignature(const json& p);
  json Formate(const json& p);
  static json LegendeJetons();
  json JetonsComplets(const json& p);
  json JetonsDelta(const json& p);
  // The semantic tokens of a file, encoded as the protocol sends them.
  std::vector<std::int32_t> Jetons(const std::string& chemin);
  json Renomme(const json& p);

  // The file and 1-based line and column (bytes) of a position's params.
  struct TPosition {
    std::string Chemin;
    std::int32_t Ligne = 0;    // 1-based
    std::int32_t Colonne = 0;  // 1-based byte column
    std::string Texte;         // the line
  };
  TPosition PositionDe(const json& p);
  // What a rename at a position would rename; throws the French refusal.
  struct TCible {
    TProjetEspace* Projet = nullptr;
    std::string Nom;    // as resolved
    std::string Ecrit;  // as written, upper-cased
    std::vector<std::int32_t> Definitions;
  };
  TCible CibleRenommage(const TPosition& pos);
  // The definitions (with declarations) and uses of the name at a position,
  // as locations; sontDefinitions tells which are definitions.
  json Occurrences(const TPosition& pos, bool declarations, std::vector<bool>& sontDefinitions);
  std::string CheminDe(const json& p) const;
  // The project whose record navigation reads for a file (runs what waits).
  TProjetEspace* ProjetPour(const std::string& chemin);
  // A file changed: its projects run after the debounce (seul: a lone
  // project is made for a file in none).
  void Marque(const std::string& chemin, bool seul = true);
  // Pushes the diagnostics that changed, and logs the file-less messages of
  // the projects run since.
  void Publie();

  // Lines of a file as the run read it: the open document, else the disk.
  const VuesLignes& Lignes(const std::string& chemin);
  std::string_view LigneDe(const std::string& chemin, std::int32_t ligne);
  json Position(const std::string& chemin, std::int32_t ligne, std::size_t octet);
  json PlageLigne(const std::string& chemin, std::int32_t ligne);
  // The columns of a name in a line, the whole line when it is not found.
  json PlageNom(const std::string& chemin, std::int32_t ligne, std::int32_t colonne,
                const std::string& nom);
  json Lieu(const std::string& chemin, json plage);

  TDispatcheurJsonRpc rpc_;
  Etat etat_ = Etat::Attente;
  bool arrete_ = false;
  bool fini_ = false;
  TCodagePositions codage_ = TCodagePositions::Utf16;
  TEspace espace_;
  std::vector<std::string> dossiers_;  // the workspace folders
  std::map<std::string, TDocument> documents_;  // by path
  std::optional<Horloge::time_point> echeance_;
  std::map<std::string, json> publies_;
  bool projetRetire_ = false;  // a lone project gone: its diagnostics to clear  // the diagnostics last pushed, by path
  struct TLignesLues {
    std::string Texte;
    VuesLignes Lignes;
  };
  std::map<std::string, TLignesLues> lignesLues_;
  // Inlay hints give the T-states too (initialization option "etatsT").
  bool etatsEnLigne_ = false;
  // The semantic tokens last sent for each file, for the next delta.
  struct TJetonsEnvoyes {
    std::string Id;
    std::vector<std::int32_t> Donnees;
  };
  std::map<std::string, TJetonsEnvoyes> jetons_;
  std::uint64_t prochainIdJetons_ = 0;
};

}  // namespace korv::lsp

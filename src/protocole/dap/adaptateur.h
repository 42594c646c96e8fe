// The debug adapter: the requests of the Debug Adapter Protocol over the
// engine's debugger. One thread hands in the client's messages; the run goes
// on a thread of its own, which sends the stopped and output events; the
// state is read and changed between two slices of the run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "execution/debogueur.h"
#include "execution/essais.h"
#include "protocole/dap/console_dap.h"
#include "protocole/dap/lancement.h"
#include "protocole/dap/terminal.h"

namespace korv::dap {

using nlohmann::json;

// Sends one message (a response or an event) to the client.
using FonctionEnvoi = std::function<void(const json&)>;

// A value as the views show it: "3AH (58)".
std::string TexteValeur(std::int64_t valeur, int chiffres);
// An address as a memory or instruction reference: "0x0C03A".
std::string Reference(std::uint16_t adresse);

// What the debug console sends to the program's input: a line that begins
// with it (the prefix taken away, the end of the line added).
constexpr const char* PrefixeEntree = ">";

class TAdaptateur {
 public:
  explicit TAdaptateur(FonctionEnvoi envoie);
  ~TAdaptateur();
  TAdaptateur(const TAdaptateur&) = delete;
  TAdaptateur& operator=(const TAdaptateur&) = delete;

  // One message of the client; a request gets its response, a message that
  // is not one an error response or nothing.
  void Traite(const json& message);
  // After disconnect: nothing more to read.
  bool Fini() const { return fini_; }

 private:
  struct TPointSource {
    int Id = 0;
    TPointArretSource Point;  // inactive when refused
    std::string Journal;      // a logpoint's message; empty: it stops
    std::string Refus;        // why it cannot be set, in French
  };
  struct TPointAdresse {
    int Id = 0;
    bool Fonction = false;  // by a label, else an instruction's address
    std::optional<TPointArretAdresse> Point;  // none when refused
    std::string Refus;
    json Demande;  // as the client set it, to bind it again to a new program
  };
  struct TPointDonnees {
    int Id = 0;
    TSurveillanceMemoire Surveillance;
  };
  enum class Etat : std::uint8_t { Attente, Arrete, EnCours, Termine };
  using Requete = void (TAdaptateur::*)(const json& args, json& corps);

  // Dispatch.
  static const std::map<std::string, Requete>& Table();
  void Repond(const json& requete, bool succes, const json& corps, const std::string& message = {});
  void Evenement(const std::string& nom, const json& corps = json::object());

  // Requests (adaptateur.cpp).
  void Initialise(const json& a, json& c);
  void Lance(const json& a, json& c);
  void ConfigurationFaite(const json& a, json& c);
  void Fils(const json& a, json& c);
  void Continue(const json& a, json& c);
  void Suivant(const json& a, json& c);
  void Entre(const json& a, json& c);
  void Sort(const json& a, json& c);
  void Pause(const json& a, json& c);
  void Recule(const json& a, json& c);
  void ContinueArriere(const json& a, json& c);
  void Redemarre(const json& a, json& c);
  void Termine(const json& a, json& c);
  void Deconnecte(const json& a, json& c);
  void CiblesSaut(const json& a, json& c);
  void Saute(const json& a, json& c);
  void InfoException(const json& a, json& c);
  // Breakpoints (points.cpp).
  void PointsSource(const json& a, json& c);
  void PointsFonction(const json& a, json& c);
  void PointsInstruction(const json& a, json& c);
  void PointsException(const json& a, json& c);
  void InfoPointDonnees(const json& a, json& c);
  void PointsDonnees(const json& a, json& c);
  // The state (vues.cpp).
  void Pile(const json& a, json& c);
  void Portees(const json& a, json& c);
  void Variables(const json& a, json& c);
  void DefinitVariable(const json& a, json& c);
  void Evalue(const json& a, json& c);
  void Sources(const json& a, json& c);
  // Memory (memoire.cpp).
  void LitMemoire(const json& a, json& c);
  void EcritMemoire(const json& a, json& c);
  void Desassemble(const json& a, json& c);

  // The program and its run.
  void Charge();
  void ExigeProgramme() const;
  void ExigeArret() const;
  std::unique_lock<std::mutex> Verrouille() const;
  void Commande(CommandeExecution commande, bool entree = false);
  void Demarre(CommandeExecution commande, bool entree);
  void Execute();
  bool ExecuteCommande(std::unique_lock<std::mutex>& verrou);
  bool Reprend(CommandeExecution commande, std::unique_lock<std::mutex>& verrou);
  void Recommence(CommandeExecution commande);
  bool EntreeFinie(const std::optional<TLieuExecution>& depart) const;
  void TermineCommande(CommandeExecution commande);
  void Interrompt(std::unique_lock<std::mutex>& verrou);
  void AnnonceArret(const std::string& raison, const std::string& texte, const json& points = json::array());
  void AnnonceFin(int code);
  void PrepareEssai(const TReglagesSim& reglages);
  bool FinEssai();
  void ArreteFil();
  bool JournalPoints();
  std::string Interpole(const std::string& modele) const;
  void AppliquePointsSource();
  void LiePoints();
  json DecritPointSource(std::size_t i) const;
  json DecritPointAdresse(const TPointAdresse& p) const;
  TPointAdresse LitPointAdresse(const json& b, bool fonction, int id);
  void RemplacePointsAdresse(const json& a, json& c, std::vector<TPointAdresse>& liste, bool fonction);
  void AppliquePointsAdresse();
  void VideSortie();
  void OuvreTerminal();
  void ReponseTerminal(const json& reponse);
  void TapeTouches(std::string_view touches);

  std::string CheminSource(const std::string& fichier) const;
  json Source(const std::string& fichier) const;
  std::optional<std::int32_t> Valeur(const std::string& expression, std::string& erreur) const;
  std::string NomAdresse(std::uint16_t adresse) const;
  std::uint16_t AdresseReference(const json& reference, const json& decalage) const;

  FonctionEnvoi envoie_;
  std::atomic<int> sequence_{1};
  bool fini_ = false;
  bool lignesDepuisUn_ = true;
  // What a request leaves to do once its response is sent.
  std::function<void()> apres_;
  mutable std::atomic<int> demandes_{0};  // requests waiting for the lock

  // Everything below is shared with the run's thread under verrou_.
  mutable std::mutex verrou_;
  std::condition_variable reveil_;
  std::thread fil_;
  std::atomic<bool> quitte_{false};
  Etat etat_ = Etat::Attente;
  std::optional<CommandeExecution> commande_;  // the command for the run's thread
  bool entree_ = false;  // stepping in: instructions until the line changes
  bool halteFinale_ = false;
  bool arretSilencieux_ = false;  // a stop asked by restart or terminate  // stopped where nothing can go on
  std::atomic<bool> pauseDemandee_{false};
  bool configure_ = false;
  std::optional<TLancement> lancement_;
  TProjetOuvert projet_;  // the project launched: its last run and program
  std::unique_ptr<TConsoleDap> console_;
  std::unique_ptr<TEssaiPrepare> essai_;  // the case launched, over the debugger's session
  std::unique_ptr<TDebogueur> debogueur_;
  int codeFin_ = 0;  // the exit code once the program ended
  std::string derniereException_;

  int idSuivant_ = 1;
  std::vector<TPointSource> pointsSource_;      // in the order given to the debugger
  std::vector<TPointAdresse> pointsFonction_;
  std::vector<TPointAdresse> pointsInstruction_;
  std::vector<int> idsAdresse_;  // the address breakpoints in the order given to the debugger
  std::vector<TPointDonnees> pointsDonnees_;

  bool terminalClient_ = false;  // the client runs a command in its terminal for us
  // The program's console in the client's terminal, under verrou_; last, so
  // that its thread ends before what it uses goes.
  std::unique_ptr<TTerminalDap> terminal_;
};

}  // namespace korv::dap

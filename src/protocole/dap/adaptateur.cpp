/*
 * Answers the requests of a debug client and drives the debugger on its behalf. Traite looks the
 * command up in Table, runs its handler, sends the response and then runs apres_, where handlers
 * leave the events and starts that must follow their response. The program runs on a separate
 * thread, fil_, and verrou_ guards the state shared with it, such as etat_ and debogueur_. A
 * session goes through launch, which loads the program, then configurationDone, which starts it or
 * announces the stop at entry. Handlers refuse a request by throwing ErreurRequete.
 */
#include "protocole/dap/adaptateur.h"

#include <filesystem>

#include <chrono>
#include <thread>

#include "protocole/dap/console_dap.h"
#include "protocole/dap/erreur.h"
#include "socle/fichiers.h"

namespace korv::dap {

bool TConsoleDap::Tape(std::string_view texte) {
  std::lock_guard v(verrou_);
  const std::u32string lettres = DepuisUtf8(texte);
  // All or nothing: a text that would pass EntreeMax is refused whole. The count is in characters,
  // not UTF-8 bytes, so "é" counts for one.
  if (entree_.size() + lettres.size() > EntreeMax) return false;
  for (char32_t c : lettres) entree_.push_back(CodeCaractere(c));
  return true;
}

TAdaptateur::TAdaptateur(FonctionEnvoi envoie) : envoie_(std::move(envoie)) {
  console_ = std::make_unique<TConsoleDap>();
  // Started last, once console_ exists, since the thread begins running at once.
  fil_ = std::thread([this] { Execute(); });
}

TAdaptateur::~TAdaptateur() { ArreteFil(); }

// Stops a running command, then tells the thread to quit and waits for it. Setting quitte_ under
// the lock keeps a waiting thread from missing the change between its test and its sleep. The
// joinable test lets this run twice, from Deconnecte and then from the destructor.
void TAdaptateur::ArreteFil() {
  if (debogueur_) debogueur_->DemandeArret();
  {
    std::lock_guard v(verrou_);
    quitte_ = true;
  }
  reveil_.notify_all();
  if (fil_.joinable()) fil_.join();
}

const std::map<std::string, TAdaptateur::Requete>& TAdaptateur::Table() {
  static const std::map<std::string, Requete> table = {
      {"initialize", &TAdaptateur::Initialise},
      {"launch", &TAdaptateur::Lance},
      {"configurationDone", &TAdaptateur::ConfigurationFaite},
      {"threads", &TAdaptateur::Fils},
      {"setBreakpoints", &TAdaptateur::PointsSource},
      {"setFunctionBreakpoints", &TAdaptateur::PointsFonction},
      {"setInstructionBreakpoints", &TAdaptateur::PointsInstruction},
      {"setExceptionBreakpoints", &TAdaptateur::PointsException},
      {"dataBreakpointInfo", &TAdaptateur::InfoPointDonnees},
      {"setDataBreakpoints", &TAdaptateur::PointsDonnees},
      {"continue", &TAdaptateur::Continue},
      {"next", &TAdaptateur::Suivant},
      {"stepIn", &TAdaptateur::Entre},
      {"stepOut", &TAdaptateur::Sort},
      {"pause", &TAdaptateur::Pause},
      {"stepBack", &TAdaptateur::Recule},
      {"reverseContinue", &TAdaptateur::ContinueArriere},
      {"restart", &TAdaptateur::Redemarre},
      {"terminate", &TAdaptateur::Termine},
      {"disconnect", &TAdaptateur::Deconnecte},
      {"gotoTargets", &TAdaptateur::CiblesSaut},
      {"goto", &TAdaptateur::Saute},
      {"exceptionInfo", &TAdaptateur::InfoException},
      {"stackTrace", &TAdaptateur::Pile},
      {"scopes", &TAdaptateur::Portees},
      {"variables", &TAdaptateur::Variables},
      {"setVariable", &TAdaptateur::DefinitVariable},
      {"evaluate", &TAdaptateur::Evalue},
      {"loadedSources", &TAdaptateur::Sources},
      {"readMemory", &TAdaptateur::LitMemoire},
      {"writeMemory", &TAdaptateur::EcritMemoire},
      {"disassemble", &TAdaptateur::Desassemble},
  };
  return table;
}

void TAdaptateur::Traite(const json& message) {
  if (!message.is_object()) return;
  const auto type = message.find("type");
  const auto commande = message.find("command");
  // Responses are for requests the adapter itself sent, and runInTerminal is the one handled here;
  // other messages that are not requests get no reply.
  if (type != message.end() && *type == "response" && commande != message.end() && *commande == "runInTerminal") {
    ReponseTerminal(message);
    return;
  }
  if (type == message.end() || *type != "request") return;
  if (commande == message.end() || !commande->is_string()) {
    Repond(message, false, nullptr, "Requête sans commande");
    return;
  }
  const auto it = Table().find(commande->get<std::string>());
  if (it == Table().end()) {
    Repond(message, false, nullptr, "Requête non prise en charge : " + commande->get<std::string>());
    return;
  }
  static const json vide = json::object();
  const auto args = message.find("arguments");
  const json& arguments = args != message.end() && args->is_object() ? *args : vide;
  json corps = json::object();
  // Cleared first so that work left by an earlier request cannot run after this one.
  apres_ = nullptr;
  try {
    (this->*(it->second))(arguments, corps);
  } catch (const ErreurRequete& e) {
    Repond(message, false, nullptr, e.what());
    return;
  } catch (const json::exception& e) {
    // Handlers read arguments with at(), get() and value(), which throw on a missing key or a
    // wrong type. Those errors become a refusal here, so handlers need not check for them.
    Repond(message, false, nullptr, std::string("Arguments incorrects : ") + e.what());
    return;
  }
  Repond(message, true, corps);
  // Runs after the response is sent and after the handler has returned, hence with its lock
  // released: such work can take verrou_ itself. The exchange empties apres_ before the call. A
  // handler that throws never gets here.
  if (apres_) std::exchange(apres_, nullptr)();
}

void TAdaptateur::Repond(const json& requete, bool succes, const json& corps, const std::string& message) {
  json r = {{"seq", sequence_++}, {"type", "response"}, {"success", succes}};
  const auto seq = requete.find("seq");
  // A request without an integer seq is answered as 0, and one without a command as an empty
  // string, so even a malformed request gets a well-formed response.
  r["request_seq"] = seq != requete.end() && seq->is_number_integer() ? *seq : json(0);
  const auto commande = requete.find("command");
  r["command"] = commande != requete.end() && commande->is_string() ? *commande : json("");
  if (!message.empty()) {
    r["message"] = message;
    r["body"] = {{"error", {{"id", 1}, {"format", message}, {"showUser", true}}}};
  } else if (!corps.is_null()) {
    // Reached when there is no error text; a null body is left out of the response, whereas an
    // empty object is sent.
    r["body"] = corps;
  }
  envoie_(r);
}

void TAdaptateur::Evenement(const std::string& nom, const json& corps) {
  envoie_({{"seq", sequence_++}, {"type", "event"}, {"event", nom}, {"body", corps}});
}

std::unique_lock<std::mutex> TAdaptateur::Verrouille() const {
  // Raised before asking for the lock and lowered once it is held, so demandes_ is above zero
  // while a request waits. It is changed outside the lock on the way up.
  ++demandes_;
  std::unique_lock v(verrou_);
  --demandes_;
  return v;
}

// -- Start -------------------------------------------------------------------

void TAdaptateur::Initialise(const json& a, json& c) {
  // A client that says nothing about lines counts them from 1, and one that does not mention
  // runInTerminal is taken not to support it.
  lignesDepuisUn_ = a.value("linesStartAt1", true);
  terminalClient_ = a.value("supportsRunInTerminalRequest", false);
  c = {
      {"supportsConfigurationDoneRequest", true},
      {"supportsFunctionBreakpoints", true},
      {"supportsConditionalBreakpoints", true},
      {"supportsHitConditionalBreakpoints", true},
      {"supportsLogPoints", true},
      {"supportsInstructionBreakpoints", true},
      {"supportsDataBreakpoints", true},
      {"supportsEvaluateForHovers", true},
      {"supportsStepBack", true},
      {"supportsSetVariable", true},
      {"supportsRestartRequest", true},
      {"supportsGotoTargetsRequest", true},
      {"supportsExceptionInfoRequest", true},
      {"supportsLoadedSourcesRequest", true},
      {"supportsTerminateRequest", true},
      {"supportsReadMemoryRequest", true},
      {"supportsWriteMemoryRequest", true},
      {"supportsDisassembleRequest", true},
      {"supportsSteppingGranularity", true},
      {"supportsValueFormattingOptions", false},
      {"exceptionBreakpointFilters", json::array()},
  };
}

void TAdaptateur::Lance(const json& a, json&) {
  TLancement lancement;
  std::string erreur;
  // Parsed into a local and before the lock, so bad arguments leave lancement_ unchanged.
  if (!LitLancement(a, lancement, erreur)) throw ErreurRequete(erreur);
  auto v = Verrouille();
  // If Charge fails, debogueur_ stays empty, so the client may send launch again after a refusal.
  if (debogueur_) throw ErreurRequete("Un programme est déjà lancé");
  lancement_ = std::move(lancement);
  if (!lancement_->Avertissement.empty())
    Evenement("output", {{"category", "stderr"}, {"output", lancement_->Avertissement + "\n"}});
  Charge();
  // "initialized" invites the client to send its breakpoints, so it waits until the program is
  // loaded and the launch answered. OuvreTerminal locks verrou_, which Lance still holds at this
  // point, and so has to wait as well.
  apres_ = [this] {
    OuvreTerminal();
    Evenement("initialized");
  };
}

// -- The console in the client's terminal ------------------------------------

// Where the client runs commands in its terminal, the program's console goes
// there, through a helper of this program; else it stays in the debug console.
void TAdaptateur::OuvreTerminal() {
  if (!terminalClient_ || terminal_) return;
  std::error_code e;
  // The link gives the path of the running executable, which the client is asked to start again
  // with --console. If it cannot be read, the debug console simply stays in use.
  const std::string programme = std::filesystem::read_symlink("/proc/self/exe", e).string();
  if (e) return;
  auto terminal = std::make_unique<TTerminalDap>([this](std::string_view t) { TapeTouches(t); });
  if (!terminal->Ouvert()) {
    Evenement("output", {{"category", "stderr"}, {"output", "Console dans le terminal : " + terminal->Erreur() +
                                                              " ; la console de débogage la remplace\n"}});
    return;
  }
  json args = {{"kind", "integrated"}, {"title", "Console Korvel"},
               {"args", json::array({programme, "--console", terminal->Chemin()})}};
  if (lancement_) args["cwd"] = lancement_->Dossier;
  {
    // Only the hand-over needs the lock; opening the terminal and sending the request are done
    // outside it.
    std::lock_guard v(verrou_);
    terminal_ = std::move(terminal);
  }
  envoie_({{"seq", sequence_++}, {"type", "request"}, {"command", "runInTerminal"}, {"arguments", args}});
}

void TAdaptateur::ReponseTerminal(const json& reponse) {
  // Success needs no action, since terminal_ was put in place before the request was sent. A
  // response without "success" counts as a refusal.
  if (reponse.value("success", false)) return;
  {
    std::lock_guard v(verrou_);
    if (!terminal_) return;
    // The output from now on goes to the debug console.
    terminal_.reset();
  }
  Evenement("output", {{"category", "console"},
                       {"output", std::string("Le terminal a refusé la console : tapez dans la console de débogage, "
                                              "chaque ligne précédée de « ") + PrefixeEntree + " »\n"}});
}

void TAdaptateur::TapeTouches(std::string_view touches) {
  if (!console_->Tape(touches)) return;
  { std::lock_guard v(verrou_); }
  // Taking and releasing verrou_ just before ensures that a thread testing for input under that
  // lock has either seen the keys or is already asleep. Without it, this wake-up could fall
  // between the test and the sleep and be lost.
  reveil_.notify_all();
}

// Loads (assembling a project first) the program of the launch, with the
// breakpoints set so far. Called under the lock.
void TAdaptateur::Charge() {
  TProgramme programme;
  TReglagesSim reglages;
  std::string erreur;
  auto message = [this](const EntreeMessage& m) {
    json corps = {{"category", m.Erreur ? "stderr" : "console"}, {"output", m.Texte + "\n"}};
    if (!m.Lieu.Chemin.empty()) {
      corps["source"] = Source(m.Lieu.Chemin);
      // A place without a line is given as 0 or less; the event then names the file alone.
      if (m.Lieu.Ligne > 0) corps["line"] = m.Lieu.Ligne;
    }
    Evenement("output", corps);
  };
  if (!ChargeLancement(*lancement_, projet_, programme, reglages, message, erreur)) {
    // Sent as output as well as in the refusal, so the text also stays in the debug console.
    Evenement("output", {{"category", "stderr"}, {"output", erreur + "\n"}});
    throw ErreurRequete(erreur);
  }
  essai_.reset();
  debogueur_ = std::make_unique<TDebogueur>(std::move(programme), reglages, console_.get());
  // Comes after the debugger is built, because the case is read with its program's symbols and
  // prepared in its session.
  if (lancement_->Essai) PrepareEssai(reglages);
  if (lancement_->MaxEtats) debogueur_->Session().LimiteEtats = *lancement_->MaxEtats;
  etat_ = Etat::Arrete;
  halteFinale_ = false;
  codeFin_ = 0;
  // Runs on each load, as a new debugger does not know the breakpoints the adapter holds.
  LiePoints();
}

// The case asked for, read over the program's symbols, prepared in the
// debugger's session as the runner prepares it.
void TAdaptateur::PrepareEssai(const TReglagesSim& reglages) {
  const auto& demande = *lancement_->Essai;
  std::vector<TEssai> essais;
  std::string erreur;
  // Always throws, so the code after a call to it can rely on the test having passed. Dropping the
  // debugger first leaves no program loaded, and a new launch is then accepted.
  auto refuse = [this](const std::string& raison) {
    debogueur_.reset();
    Evenement("output", {{"category", "stderr"}, {"output", raison + "\n"}});
    throw ErreurRequete(raison);
  };
  if (!LitEssais(demande.Fichier, debogueur_->Programme().Symboles, essais, erreur)) refuse("« essai » : " + erreur);
  const auto cas = std::find_if(essais.begin(), essais.end(), [&](const TEssai& e) { return e.Nom == demande.Cas; });
  if (cas == essais.end()) {
    std::string noms;
    // Names at most ten cases to keep the message short: with twelve, the first ten are followed
    // by ", …".
    for (std::size_t i = 0; i < essais.size() && i < 10; ++i) noms += (i ? ", " : "") + ("« " + essais[i].Nom + " »");
    if (essais.size() > 10) noms += ", …";
    refuse("« essai » : aucun cas « " + demande.Cas + " » dans " + NomSansRepertoire(demande.Fichier) +
           (noms.empty() ? std::string(" (il n'en a aucun)") : " (ses cas : " + noms + ")"));
  }
  essai_ = std::make_unique<TEssaiPrepare>(debogueur_->Session(), debogueur_->Programme(), reglages, *cas,
                                           console_.get());
}

void TAdaptateur::ConfigurationFaite(const json&, json&) {
  auto v = Verrouille();
  ExigeProgramme();
  // A repeated request is answered with success but does not start the program a second time.
  if (configure_) return;
  configure_ = true;
  if (lancement_->ArretEntree)
    apres_ = [this] { AnnonceArret("entry", "Arrêt à l'entrée du programme"); };
  else
    apres_ = [this] { Demarre(CommandeExecution::Continue, false); };
}

void TAdaptateur::Fils(const json&, json& c) {
  // The simulated processor is shown as a single thread, always with the id 1.
  c["threads"] = json::array({{{"id", 1}, {"name", "8085"}}});
}

// The caller must hold verrou_, since the program's thread may be changing etat_. The exception
// reaches the client as a refused request through Traite.
void TAdaptateur::ExigeProgramme() const {
  if (!debogueur_) throw ErreurRequete("Aucun programme lancé");
  if (etat_ == Etat::Termine) throw ErreurRequete("Le programme est terminé");
}

void TAdaptateur::ExigeArret() const {
  ExigeProgramme();
  if (etat_ == Etat::EnCours) throw ErreurRequete("Le programme s'exécute : mettez-le d'abord en pause");
}

// -- Restart, end ------------------------------------------------------------

// Waits for the run's thread to give its command up.
void TAdaptateur::Interrompt(std::unique_lock<std::mutex>& v) {
  // True only if a command is really being interrupted, so a program already stopped leaves no
  // silent stop pending.
  arretSilencieux_ = etat_ == Etat::EnCours;
  while (etat_ == Etat::EnCours) {
    // Asked again on each turn until the state changes. The lock is released between turns because
    // the run's thread needs it to leave EnCours; holding it here would block both. On return v
    // holds the lock again.
    pauseDemandee_ = true;
    debogueur_->DemandeArret();
    reveil_.notify_all();
    v.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    v = Verrouille();
  }
}

void TAdaptateur::Redemarre(const json& a, json&) {
  auto v = Verrouille();
  if (!lancement_) throw ErreurRequete("Aucun programme lancé");
  Interrompt(v);
  // The launch arguments are nested inside those of restart. When the client sends them they
  // replace the old ones; otherwise the program is reloaded with the launch already held.
  if (const auto args = a.find("arguments"); args != a.end() && args->is_object()) {
    TLancement l;
    std::string erreur;
    if (!LitLancement(*args, l, erreur)) throw ErreurRequete(erreur);
    lancement_ = std::move(l);
  }
  debogueur_.reset();
  console_->Prend();
  Charge();
  // The choice is made here and not left to configurationDone, which ignores a second call once
  // configure_ is set.
  if (lancement_->ArretEntree)
    apres_ = [this] { AnnonceArret("entry", "Arrêt à l'entrée du programme"); };
  else
    apres_ = [this] { Demarre(CommandeExecution::Continue, false); };
}

void TAdaptateur::Termine(const json&, json&) {
  auto v = Verrouille();
  // Terminating a program that is absent or already ended succeeds without a second "terminated"
  // event.
  if (!debogueur_ || etat_ == Etat::Termine) return;
  Interrompt(v);
  // Set after Interrompt, which needs to see EnCours in order to wait for the run's thread.
  etat_ = Etat::Termine;
  apres_ = [this] { Evenement("terminated"); };
}

void TAdaptateur::Deconnecte(const json&, json&) {
  // Called without holding verrou_: ArreteFil locks it itself, and std::mutex cannot be taken
  // twice by one thread. fini_ is set once the thread has been joined.
  ArreteFil();
  fini_ = true;
}

// -- Set next statement ------------------------------------------------------

void TAdaptateur::CiblesSaut(const json& a, json& c) {
  auto v = Verrouille();
  ExigeProgramme();
  const std::string chemin = a.at("source").value("path", std::string());
  const int ligne = a.at("line").get<int>();
  int ligneCode = 0;
  // The line that has code may differ from the one asked for; ligneCode receives it and is what
  // the target shows.
  const auto adresse = debogueur_->AdresseLigne(chemin, ligne, &ligneCode);
  c["targets"] = json::array();
  // A line that leads to no code gives an empty list, not an error.
  if (!adresse) return;
  // The target's id is the address itself, which Saute reads back as targetId: code at 0100h has
  // the id 256. No table of targets has to be kept between the two requests.
  c["targets"].push_back({{"id", *adresse}, {"label", "Ligne " + std::to_string(ligneCode) + " (" + HexaAsm(*adresse, 4) + ")"},
                          {"line", ligneCode}, {"instructionPointerReference", Reference(*adresse)}});
}

void TAdaptateur::Saute(const json& a, json&) {
  auto v = Verrouille();
  ExigeArret();
  const auto cible = a.at("targetId").get<std::int64_t>();
  // Without this test the cast to 16 bits would wrap, and 65536 would jump to address 0.
  if (cible < 0 || cible > 0xFFFF) throw ErreurRequete("Cible inconnue");
  debogueur_->Session().Cpu.Reg.PC = static_cast<std::uint16_t>(cible);
  // Clears the halt as well as moving PC, so that a program stopped on a halt can run on from its
  // new place.
  debogueur_->Session().Cpu.Halte = false;
  halteFinale_ = false;
  apres_ = [this, cible] { AnnonceArret("goto", "PC placé en " + HexaAsm(static_cast<std::uint32_t>(cible), 4)); };
}

void TAdaptateur::InfoException(const json&, json& c) {
  auto v = Verrouille();
  ExigeProgramme();
  // Replaces the whole body; the description is whatever derniereException_ last held, and the
  // other two fields are fixed.
  c = {{"exceptionId", "erreur"}, {"description", derniereException_}, {"breakMode", "always"}};
}

}  // namespace korv::dap

// Fuzz target: korvasm-sim's command line, the program file it names and what
// the console reads, run as the program runs them for a bounded number of
// T-states, with the trace when it is asked. The input is the arguments, one
// per line, a NUL, the program file's bytes, a NUL, the console's input. A
// wrong command line or file is refused with a message; a run stops for a
// reason, within a few T-states of its limit, and its trace and summary are
// made.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "execution/nommage.h"
#include "execution/programme.h"
#include "execution/trace.h"
#include "korvasm-sim/bilan.h"
#include "korvasm-sim/options.h"
#include "korvasm-sim/preparation.h"
#include "socle/systeme_fichiers.h"

namespace {

using namespace korv;

constexpr std::uint64_t Budget = 20000;
// What a run may pass its limit by: an interrupt accepted, the longest
// instruction, a CP/M call and one character of function 9.
constexpr std::uint64_t Depassement = 12 + 18 + EtatsAppelCpm + EtatsCaractereCpm;

class ConsoleFuzz : public IConsole {
 public:
  explicit ConsoleFuzz(std::string_view entree) : entree_(entree) {}
  void Ecrit(std::uint8_t) override {}
  int Lit() override {
    if (entree_.empty()) return -1;
    const auto c = static_cast<unsigned char>(entree_.front());
    entree_.remove_prefix(1);
    return c;
  }
  bool Pret() override { return !entree_.empty(); }

 private:
  std::string_view entree_;
};

std::string_view Partie(std::string_view& reste) {
  const std::size_t nul = reste.find('\0');
  const std::string_view partie = reste.substr(0, nul);
  reste.remove_prefix(nul == std::string_view::npos ? reste.size() : nul + 1);
  return partie;
}

std::vector<std::string> Arguments(std::string_view texte) {
  std::vector<std::string> r;
  while (!texte.empty() && r.size() < 32) {
    const std::size_t fin = texte.find('\n');
    r.emplace_back(texte.substr(0, fin));
    texte.remove_prefix(fin == std::string_view::npos ? texte.size() : fin + 1);
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  std::string_view reste(reinterpret_cast<const char*>(donnees), taille);
  const std::vector<std::string> arguments = Arguments(Partie(reste));
  const std::string_view fichier = Partie(reste);
  const OptionsSim o = LitOptions(arguments);
  if (!o.Erreur.empty() || o.Aide || o.Version) return 0;
  if (o.Programme.empty()) std::abort();  // a command line without a program is an error

  SystemeFichiersMemoire fs;
  fs.Fichiers[o.Programme] = std::string(fichier);
  TProgramme programme;
  std::string message;
  const auto projet = [](const std::string&, TProgramme&, std::string& m) {
    m = "projet";
    return IssueChargement::Refuse;
  };
  if (ChargeProgramme(o.Programme, {o.Chargement, o.Cpm}, programme, message, projet, fs) !=
      IssueChargement::Charge) {
    if (message.empty()) std::abort();
    return 0;
  }

  TSession session;
  ConsoleFuzz console(reste);
  if (!PrepareSession(o, programme, session, console, message)) {
    if (message.empty()) std::abort();
    return 0;
  }
  session.LimiteEtats = std::min(session.LimiteEtats, Budget);
  std::unique_ptr<IFichierEnEcriture> fichierTrace;
  std::unique_ptr<TTrace> trace;
  if (!o.Trace.empty()) {
    fichierTrace = fs.CommenceEcriture(o.Trace);
    trace = std::make_unique<TTrace>(*fichierTrace, nullptr, o.TraceMax);
  }
  const volatile std::sig_atomic_t aucunSignal = 0;
  TControleExecution controle;
  controle.Interruption = &aucunSignal;
  const RaisonArret raison = ExecuteProgramme(session, trace.get(), controle);
  if (raison == RaisonArret::Aucune) std::abort();
  if (session.Cpu.Etats > session.LimiteEtats + Depassement) std::abort();
  if (raison == RaisonArret::LimiteEtats && session.Cpu.Etats < session.LimiteEtats) std::abort();
  if (trace && (!trace->Termine(message) || fs.Fichiers[o.Trace].empty())) std::abort();
  const TBilan b = BilanSession(session, raison, o.HorlogeMhz, o.TexteHorloge);
  if (TexteBilan(b).empty() || JsonBilan(b).empty()) std::abort();
  return 0;
}

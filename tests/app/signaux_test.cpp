// korvasm-sim stopped by a signal, as a terminal or a system sends one: the
// program is started as a child whose standard input is a pipe that never
// gives a byte, and the signal goes to it while it runs or waits for a key.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "outils/projet_test.h"

extern char** environ;

namespace korv::test {
namespace {

using namespace std::chrono_literals;

// korvasm-sim running in a folder, its output and errors in files there.
class Enfant {
 public:
  Enfant(const DossierTemp& d, const std::vector<std::string>& arguments) : dossier_(d) {
    if (::pipe2(entree_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, d.Chemin().c_str());
    posix_spawn_file_actions_adddup2(&actions, entree_[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "sortie", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "erreur", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The signals as a shell started from a terminal leaves them.
    posix_spawnattr_t attributs;
    posix_spawnattr_init(&attributs);
    sigset_t aucun;
    sigemptyset(&aucun);
    posix_spawnattr_setsigmask(&attributs, &aucun);
    sigset_t defaut;
    sigemptyset(&defaut);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaut, s);
    posix_spawnattr_setsigdefault(&attributs, &defaut);
    posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv{const_cast<char*>(KORVASM_SIM_BINAIRE)};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int r = posix_spawn(&pid_, KORVASM_SIM_BINAIRE, &actions, &attributs, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributs);
    ::close(entree_[0]);
    if (r != 0) throw std::runtime_error("posix_spawn");
  }
  ~Enfant() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(entree_[1]);
  }

  // Waits, with a bound, until the output holds texte.
  bool AttendSortie(const std::string& texte) const {
    for (auto fin = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < fin;) {
      if (Sortie().find(texte) != std::string::npos) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // The exit status once the program has ended, within the bound; -1 when
  // it has not (it is then killed) or did not exit by itself.
  int Attend(std::chrono::seconds borne = 20s) {
    int statut = 0;
    for (auto fin = std::chrono::steady_clock::now() + borne; std::chrono::steady_clock::now() < fin;) {
      const pid_t p = ::waitpid(pid_, &statut, WNOHANG);
      if (p == pid_) {
        pid_ = -1;
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
      }
      std::this_thread::sleep_for(5ms);
    }
    return -1;
  }
  void Envoie(int signal) const { ::kill(pid_, signal); }
  std::string Sortie() const { return dossier_.Lit("sortie"); }
  std::string Erreur() const { return dossier_.Lit("erreur"); }

 private:
  const DossierTemp& dossier_;
  pid_t pid_ = -1;
  int entree_[2] = {-1, -1};
};

DossierTemp Projet(const std::string& source) {
  DossierTemp d;
  d.Ecrit("p.asm", source);
  d.Ecrit("p.prj", "[Produit]\nProduit=Assembleur\n[Sources]\np.asm\n[Binaire]\np.bin\n");
  return d;
}

struct CasSignal {
  int Signal;
  const char* Raison;
};
constexpr CasSignal Signaux[] = {
    {SIGINT, "Arrêt : interrompu par l'utilisateur"},
    {SIGTERM, "Arrêt : arrêté par le signal SIGTERM"},
    {SIGHUP, "Arrêt : arrêté par le signal SIGHUP (terminal fermé)"},
};

// Waiting for a key, on the console port or through CP/M: the signal ends
// the run before the read, no character is given to the program (which
// would echo it, then halt with status 0), and the summary says why.
TEST(SimulateurSignaux, ASignalEndsTheWaitForAKeyWithoutACharacter) {
  struct Cas {
    const char* Source;
    std::vector<std::string> Options;
  } programmes[] = {
      {"\tMVI\tA,'?'\n\tOUT\t1\n\tMVI\tA,0AH\n\tOUT\t1\nATTENTE\tIN\t1\n\tOUT\t1\n\tHLT\n", {"--console", "1"}},
      {"\tORG\t100H\n\tMVI\tC,2\n\tMVI\tE,'?'\n\tCALL\t5\n\tMVI\tE,0AH\n\tCALL\t5\n"
       "ATTENTE\tMVI\tC,1\n\tCALL\t5\n\tMVI\tA,0\n\tHLT\n",
       {"--cpm"}},
  };
  for (const auto& programme : programmes) {
    for (const auto& [signal, raison] : Signaux) {
      SCOPED_TRACE(std::string(programme.Source) + " " + strsignal(signal));
      DossierTemp d = Projet(programme.Source);
      std::vector<std::string> arguments = programme.Options;
      arguments.push_back("p.prj");
      Enfant sim(d, arguments);
      ASSERT_TRUE(sim.AttendSortie("?\n")) << sim.Erreur();
      std::this_thread::sleep_for(50ms);  // into the read
      sim.Envoie(signal);
      EXPECT_EQ(sim.Attend(), 1);
      EXPECT_TRUE(sim.Sortie().ends_with("Fin d'assemblage\n?\n")) << sim.Sortie();
      const std::string erreur = sim.Erreur();
      EXPECT_NE(erreur.find(raison), std::string::npos) << erreur;
    }
  }
}

// Halted with interrupts disabled, woken by a TRAP every 10^12 T-states
// while a masked RST 7.5 comes at every T-state: with or without a trace,
// the signal stops the run at once and the trace is kept, whole.
TEST(SimulateurSignaux, ASignalStopsARunInEveryMode) {
  const char* const source =
      "\tMVI\tA,'!'\n\tOUT\t1\n\tMVI\tA,0AH\n\tOUT\t1\n\tDI\n\tHLT\n\tORG\t24H\n\tHLT\n";
  for (const bool trace : {false, true}) {
    for (const auto& [signal, raison] : Signaux) {
      SCOPED_TRACE(std::string(trace ? "trace " : "") + strsignal(signal));
      DossierTemp d = Projet(source);
      std::vector<std::string> arguments = {"--console", "1", "--interruption", "RST7.5@0/1",
                                            "--interruption", "TRAP@1000000000000/1000000000000"};
      if (trace) arguments.insert(arguments.end(), {"-t", "t.txt"});
      arguments.push_back("p.prj");
      Enfant sim(d, arguments);
      ASSERT_TRUE(sim.AttendSortie("!\n")) << sim.Erreur();
      std::this_thread::sleep_for(50ms);
      sim.Envoie(signal);
      EXPECT_EQ(sim.Attend(), 1);
      EXPECT_NE(sim.Erreur().find(raison), std::string::npos) << sim.Erreur();
      if (trace) {
        const std::string t = d.Lit("t.txt");
        EXPECT_TRUE(t.starts_with("ADR")) << t.substr(0, 200);
        EXPECT_NE(t.find("HLT"), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace korv::test

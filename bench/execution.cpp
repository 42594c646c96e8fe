/*
 * Spawns a program, waits for it and returns its wall time, CPU time and peak memory. The signal
 * handler only raises a flag, which Execute reads once the child has ended, so an interruption
 * surfaces as an exception between two runs. Failures become exceptions too, worded by Raison when
 * a system call gave an error code.
 */
#include "execution.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace korv::bench {

namespace {

volatile std::sig_atomic_t Interrompu = 0;

extern "C" void NoteInterruption(int) { Interrompu = 1; }

std::string TexteCommande(const std::vector<std::string>& args) {
  std::string texte;
  for (const auto& a : args) texte += (texte.empty() ? "" : " ") + a;
  return texte;
}

double Secondes(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

}  // namespace

std::string Raison(int code) {
  switch (code) {
    case ENOENT:
      return "fichier ou dossier absent";
    case EACCES:
    case EPERM:
      return "accès refusé";
    case ENOEXEC:
      return "ce n'est pas un programme";
    case ENOTDIR:
      return "un élément du chemin n'est pas un dossier";
    case ENOSPC:
      return "plus de place";
    case EROFS:
      return "système de fichiers en lecture seule";
    default:
      return "erreur système " + std::to_string(code) + " (" + std::strerror(code) + ")";
  }
}

void InstalleInterruption() {
  std::signal(SIGINT, NoteInterruption);
  std::signal(SIGTERM, NoteInterruption);
}

TExecution Execute(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // posix_spawn wants char* but leaves the strings unchanged; `args` still owns them.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto debut = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error code instead of setting errno.
  if (err != 0) throw std::runtime_error("impossible de lancer " + args[0] + " : " + Raison(err));
  int statut = 0;
  rusage usage{};
  // A signal can cut the wait short while the child still has to be reaped. wait4 gives the usage
  // of this child alone.
  while (wait4(pid, &statut, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("attente de " + args[0] + " : " + Raison(errno));
  }
  const auto fin = std::chrono::steady_clock::now();
  // Checked before the status: Ctrl-C may have killed the child as well, and that must count as an
  // interruption, not as a failed run.
  if (Interrompu) throw TInterruption{};
  if (WIFSIGNALED(statut)) {
    throw TEchecExecution(TexteCommande(args) + " : tué par le signal " + std::to_string(WTERMSIG(statut)));
  }
  if (WEXITSTATUS(statut) != 0) {
    throw TEchecExecution(TexteCommande(args) + " : code de sortie " + std::to_string(WEXITSTATUS(statut)));
  }
  // Linux gives ru_maxrss in KiB: 2048 becomes 2 MiB.
  return {std::chrono::duration<double>(fin - debut).count(),
          Secondes(usage.ru_utime) + Secondes(usage.ru_stime), usage.ru_maxrss / 1024.0};
}

}  // namespace korv::bench

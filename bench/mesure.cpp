// Measures the whole korvasm process on generated programs of growing size
// and reports source lines per second: korvasm-mesure [KORVASM]
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "genere.h"

extern char** environ;

namespace {

double Lance(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  auto debut = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
  int statut = 0;
  waitpid(pid, &statut, 0);
  auto fin = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0) return -1;
  return std::chrono::duration<double>(fin - debut).count();
}

double Mediane(const std::vector<std::string>& args, int essais) {
  std::vector<double> temps;
  for (int i = 0; i < essais; ++i) temps.push_back(Lance(args));
  std::sort(temps.begin(), temps.end());
  return temps[temps.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string korvasm = argc > 1 ? argv[1] : "build/app/korvasm";
  auto dossier = std::filesystem::temp_directory_path() / "korvasm-mesure";
  std::filesystem::create_directories(dossier);
  std::printf("%8s  %-24s %10s %14s\n", "lignes", "sorties", "temps (ms)", "lignes/s");
  for (int lignes : {7500, 15000, 30000, 60000}) {
    auto source = (dossier / ("prog" + std::to_string(lignes) + ".asm")).string();
    std::ofstream(source) << korv::bench::GenereProgramme(lignes);
    auto dest = (dossier / "prog.bin").string();
    struct Cas {
      const char* nom;
      std::vector<std::string> options;
    };
    for (const Cas& cas : {Cas{"binaire", {}}, Cas{"binaire+listing+sym+hex", {"-l", "-s", "-x"}}}) {
      std::vector<std::string> args = {korvasm};
      args.insert(args.end(), cas.options.begin(), cas.options.end());
      args.insert(args.end(), {"-o", dest, source});
      double t = Mediane(args, 7);
      if (t < 0) {
        std::fprintf(stderr, "échec de %s\n", korvasm.c_str());
        return 1;
      }
      std::printf("%8d  %-24s %10.2f %14.0f\n", lignes, cas.nom, t * 1000, lignes / t);
    }
  }
  std::filesystem::remove_all(dossier);
  return 0;
}

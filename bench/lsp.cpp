// Measures the language server as an editor meets it, through its pipes, on
// the generated two-module project of the navigation measure: the time from
// a keystroke to its diagnostics (debounce and assembly included), the
// answers to definition, hover and references, and the server's memory.
//   korvasm-mesure-lsp [LIGNES]   (30,000 by default)
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "projet_navigation.h"
#include "protocole/client/client_lsp.h"

namespace fs = std::filesystem;
using korv::lsp::ClientLsp;
using korv::lsp::Uri;
using json = nlohmann::json;
using Horloge = std::chrono::steady_clock;

namespace {

double Millisecondes(Horloge::duration d) {
  // The floating-point count keeps fractions of a millisecond: 1,500 microseconds give 1.5.
  return std::chrono::duration<double, std::milli>(d).count();
}

struct TDurees {
  double Mediane = 0, Max = 0;
};

// Times each call of f on its own, then sorts the durations to read the median and the maximum.
// The median is the element at half the count: index 25 of 51, the exact middle, but index 10 of
// 20, the upper of the two middle values. essais must be at least 1, since an empty list has no
// last element.
TDurees Mesure(int essais, const std::function<void()>& f) {
  std::vector<double> durees;
  for (int i = 0; i < essais; ++i) {
    const auto t0 = Horloge::now();
    f();
    durees.push_back(Millisecondes(Horloge::now() - t0));
  }
  std::sort(durees.begin(), durees.end());
  return {durees[durees.size() / 2], durees.back()};
}

// The peak of the process's resident memory, in MiB.
double MemoireMax(pid_t pid) {
  // Linux gives the peak on the VmHWM line in KiB, hence the division by 1024; stod skips the
  // blanks before the number and stops at the unit. The result is -1 when the line is not found,
  // for instance once the process is gone.
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string ligne; std::getline(f, ligne);)
    if (ligne.rfind("VmHWM:", 0) == 0) return std::stod(ligne.substr(6)) / 1024.0;
  return -1;
}

[[noreturn]] void Echec(const std::string& quoi) {
  std::fprintf(stderr, "korvasm-mesure-lsp : %s\n", quoi.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  int lignes = 30000;
  if (argc > 1) {
    const std::string a = argv[1];
    const auto [fin, err] = std::from_chars(a.data(), a.data() + a.size(), lignes);
    // The whole argument must be a number: "3000x" parses as 3000 but leaves fin before the end,
    // so it is refused.
    if (err != std::errc() || fin != a.data() + a.size() || lignes < 100 || lignes > 75000) {
      std::fprintf(stderr, "usage : korvasm-mesure-lsp [LIGNES, 100 à 75000]\n");
      return 64;
    }
  }
  // The process id in the name keeps two measurements running at once from sharing a folder.
  const fs::path dossier = fs::temp_directory_path() / ("korvasm-mesure-lsp-" + std::to_string(getpid()));
  // ligneSaut counts lines from 1, while the protocol counts them from 0, hence the "- 1" in the
  // positions below.
  const int ligneSaut = EcritProjet(dossier, lignes);
  std::ofstream(dossier / "projet.prj") << "[Sources]\nmain.asm\n[Binaire]\nprog.bin\n"
                                           "[Chemins]\nSources=lib\nInclus=inc\n";
  const std::string main = (dossier / "main.asm").string();
  std::ostringstream texte;
  texte << std::ifstream(main).rdbuf();
  const std::string uri = Uri(main);

  ClientLsp client(KORVASM_LSP_BINAIRE);
  client.Initialise(dossier.string());
  client.Notifie("textDocument/didOpen",
                 {{"textDocument", {{"uri", uri}, {"languageId", "korvasm"}, {"version", 1}, {"text", texte.str()}}}});
  // The first run, with nothing to report; then keys typed on the jump's
  // line that break it and mend it in turn.
  const json premier = client.Requete("textDocument/hover",
                                      {{"textDocument", {{"uri", uri}}},
                                       {"position", {{"line", ligneSaut - 1}, {"character", 6}}}});
  if (!premier.contains("result") || premier["result"].is_null()) Echec("pas de survol");
  int version = 1;
  // An odd version breaks the line and an even one mends it. At version 1, characters 1 to 4 (JNZ)
  // become JNZZ and version 2 is sent; the next call replaces characters 1 to 5 with JNZ and sends
  // version 3. The number of runs must stay even, so that the requests measured afterwards meet
  // the mended text.
  const TDurees diagnostics = Mesure(20, [&] {
    const bool casse = version % 2 == 1;
    client.Notifie("textDocument/didChange",
                   {{"textDocument", {{"uri", uri}, {"version", ++version}}},
                    {"contentChanges",
                     json::array({{{"range", {{"start", {{"line", ligneSaut - 1}, {"character", 1}}},
                                              {"end", {{"line", ligneSaut - 1}, {"character", casse ? 4 : 5}}}}},
                                   {"text", casse ? "JNZZ" : "JNZ"}}})}});
    auto d = client.Diagnostics(uri);
    // A broken line must bring at least one diagnostic and a mended one none; anything else ends
    // the measure, as its time would mean nothing.
    if (!d || d->empty() != !casse) Echec("diagnostics attendus non reçus");
  });
  auto requete = [&](const std::string& methode, int ligne, int colonne) {
    // The method and position are copied because they are parameters that end with this call,
    // while the returned function runs later, inside Mesure. The client and the URI outlive it and
    // are taken by reference.
    return [&client, &uri, methode, ligne, colonne] {
      const json r = client.Requete(methode, {{"textDocument", {{"uri", uri}}},
                                              {"position", {{"line", ligne}, {"character", colonne}}},
                                              {"context", {{"includeDeclaration", true}}}});
      if (!r.contains("result") || r["result"].is_null()) Echec(methode + " sans résultat");
    };
  };
  const TDurees definition = Mesure(51, requete("textDocument/definition", ligneSaut - 1, 6));
  const TDurees survol = Mesure(51, requete("textDocument/hover", ligneSaut - 1, 6));
  const TDurees usages = Mesure(51, requete("textDocument/references", 5, 7));
  // Read before the shutdown, while the server still has its entry in /proc.
  const double memoire = MemoireMax(client.Processus());
  // The protocol wants this order: shutdown is a request whose answer comes first, then the exit
  // notification ends the process, with code 0 only if shutdown came before.
  client.Requete("shutdown", nullptr);
  client.Notifie("exit", nullptr);
  const int code = client.CodeSortie();
  fs::remove_all(dossier);
  std::printf("Projet : %d lignes en deux modules\n", lignes);
  std::printf("Frappe → diagnostics publiés : médiane %.1f ms, max %.1f ms (délai de 30 ms compris)\n",
              diagnostics.Mediane, diagnostics.Max);
  std::printf("Définition : médiane %.2f ms, max %.2f ms\n", definition.Mediane, definition.Max);
  std::printf("Survol : médiane %.2f ms, max %.2f ms\n", survol.Mediane, survol.Max);
  std::printf("Usages de S0 : médiane %.2f ms, max %.2f ms\n", usages.Mediane, usages.Max);
  std::printf("Mémoire du serveur (pic) : %.1f Mio\n", memoire);
  // The figures are printed even when the server ended badly; only the exit code then tells it.
  return code == 0 ? 0 : 1;
}

// Measures the whole korvasm process on generated programs of 7,500 to 75,000
// lines, binary alone and with listing, symbols and HEX, and sets the figures
// against the speed and memory targets. Given an old build too, runs both
// side by side, alternating run by run, so that the machine's drifts hit both:
//   korvasm-mesure [-d DOSSIER] [-n ESSAIS] NOUVEAU [ANCIEN]
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "execution.h"
#include "genere.h"
#include "rapport.h"

namespace fs = std::filesystem;
using namespace korv::bench;

namespace {

constexpr const char* Usage = "usage : korvasm-mesure [-d DOSSIER] [-n ESSAIS] NOUVEAU [ANCIEN]\n";

struct TParametres {
  fs::path Dossier;  // where the programs and korvasm's outputs are written
  int Essais = 51;
  std::vector<std::string> Versions;  // the new build, then the old one
};

// korvasm flushes each output file to the disk before renaming it: on a disk
// that costs more than the assembly, so the runs go to memory when possible.
fs::path DossierParDefaut() {
  std::error_code err;
  return fs::is_directory("/dev/shm", err) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

std::optional<TParametres> LitParametres(int argc, char** argv) {
  TParametres p;
  p.Dossier = DossierParDefaut();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "-d" || a == "-n") && i + 1 < argc) {
      const std::string valeur = argv[++i];
      if (a == "-d") {
        p.Dossier = valeur;
        continue;
      }
      const auto [fin, err] = std::from_chars(valeur.data(), valeur.data() + valeur.size(), p.Essais);
      if (err != std::errc() || fin != valeur.data() + valeur.size() || p.Essais < 1 || p.Essais > 1000) {
        std::fprintf(stderr, "korvasm-mesure : nombre d'essais incorrect (1 à 1000) : %s\n", valeur.c_str());
        return std::nullopt;
      }
    } else if (a.starts_with("-")) {
      std::fprintf(stderr, "korvasm-mesure : option inconnue ou incomplète : %s\n%s", a.c_str(), Usage);
      return std::nullopt;
    } else {
      p.Versions.push_back(a);
    }
  }
  if (p.Versions.empty() || p.Versions.size() > 2) {
    std::fprintf(stderr, "%s", Usage);
    return std::nullopt;
  }
  return p;
}

// A private folder for one measurement, removed with its contents at the end
// unless `Garde` is set.
struct TDossierTemporaire {
  explicit TDossierTemporaire(const fs::path& parent) {
    std::string modele = (parent / "korvasm-mesure.XXXXXX").string();
    if (mkdtemp(modele.data()) == nullptr) {
      throw std::runtime_error("impossible de créer un dossier dans " + parent.string() + " : " +
                               Raison(errno));
    }
    Chemin = modele;
  }
  ~TDossierTemporaire() {
    std::error_code err;
    if (!Garde) fs::remove_all(Chemin, err);
  }
  TDossierTemporaire(const TDossierTemporaire&) = delete;
  TDossierTemporaire& operator=(const TDossierTemporaire&) = delete;

  fs::path Chemin;
  bool Garde = false;
};

std::string GenreDossier(const fs::path& dossier) {
  struct statfs s {};
  if (statfs(dossier.c_str(), &s) == 0 && s.f_type == TMPFS_MAGIC) return "tmpfs";
  return "pas en mémoire : les écritures sur le disque comptent dans les temps";
}

std::vector<TCas> PrepareCas(const fs::path& dossier, std::size_t versions) {
  std::vector<TCas> cas;
  for (int lignes : TaillesMesurees) {
    const fs::path source = dossier / ("prog" + std::to_string(lignes) + ".asm");
    std::ofstream fichier(source, std::ios::binary);
    fichier << GenereProgramme(lignes);
    fichier.close();
    if (!fichier) throw std::runtime_error("impossible d'écrire " + source.string());
    for (bool toutes : {false, true}) {
      cas.push_back({lignes, toutes, source.string(), std::vector<std::vector<TExecution>>(versions), {}});
    }
  }
  return cas;
}

std::vector<std::string> Commande(const TCas& c, const std::string& korvasm, const fs::path& dossier) {
  std::vector<std::string> args = {korvasm};
  if (c.Toutes) args.insert(args.end(), {"-l", "-s", "-x"});
  args.insert(args.end(), {"-o", (dossier / "prog.bin").string(), c.Source});
  return args;
}

// Every case once per build, not counted (it checks that each build assembles
// each program without error, and fills the caches), then `essais` rounds of
// every case, the builds taking turns at going first.
void Mesure(std::vector<TCas>& cas, const std::vector<std::string>& versions, const fs::path& dossier,
            int essais) {
  for (const TCas& c : cas) {
    for (const std::string& v : versions) Execute(Commande(c, v, dossier));
  }
  const std::size_t n = versions.size();
  for (int i = 0; i < essais; ++i) {
    for (TCas& c : cas) {
      for (std::size_t j = 0; j < n; ++j) {
        const std::size_t v = (static_cast<std::size_t>(i) + j) % n;
        c.Mesures[v].push_back(Execute(Commande(c, versions[v], dossier)));
      }
    }
  }
  for (TCas& c : cas) {
    for (const auto& mesures : c.Mesures) c.Resumes.push_back(Resume(mesures));
  }
}

void Lance(const TParametres& p) {
  TDossierTemporaire dossier(p.Dossier);
  std::printf("Programmes et sorties dans %s (%s).\n", dossier.Chemin.c_str(),
              GenreDossier(dossier.Chemin).c_str());
  std::printf("Médianes de %d exécution%s par cas et par version%s.\n", p.Essais, p.Essais > 1 ? "s" : "",
              p.Versions.size() > 1 ? ", les deux versions en alternance" : "");
  std::printf("« binaire » : le binaire seul ; « toutes » : avec listing, symboles et HEX (-l -s -x).\n");
  if (p.Versions.size() > 1) {
    std::printf(
        "« rapport » : ancien / nouveau (au-dessus de 1, le nouveau est plus rapide ou plus petit).\n");
  }
  std::printf("\n");
  std::fflush(stdout);
  std::vector<TCas> cas = PrepareCas(dossier.Chemin, p.Versions.size());
  try {
    Mesure(cas, p.Versions, dossier.Chemin, p.Essais);
  } catch (const TEchecExecution&) {
    dossier.Garde = true;
    std::fprintf(stderr, "korvasm-mesure : les programmes restent dans %s\n", dossier.Chemin.c_str());
    throw;
  }
  AfficheTableau(cas);
  AfficheObjectifs(cas);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<TParametres> p = LitParametres(argc, argv);
  if (!p) return 64;
  InstalleInterruption();
  try {
    Lance(*p);
  } catch (const TInterruption&) {
    std::fprintf(stderr, "korvasm-mesure : interrompu\n");
    return 130;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvasm-mesure : %s\n", e.what());
    return 1;
  }
  return 0;
}

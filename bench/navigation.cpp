// Measures the lookups an editor makes over the names a run recorded, on a
// generated project of two modules (labels, EQU constants, macro calls,
// public names called from the other module, an included file of macros):
// going to a definition (the use under a column, then its definitions), the
// uses of a name, the names holding a fragment as one types it, the outline
// of a file. Prints the assembly's time with and without the record, and the
// median of each lookup, in processor time of the thread:
//   korvasm-mesure-navigation [-g DOSSIER] [LIGNES]
// LIGNES (30,000 by default) is the project's total; -g writes the project
// into DOSSIER and keeps it (to try it in the window).
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "assemblage/assemblage.h"
#include "assemblage/navigation.h"
#include "temps_processeur.h"
#include "projet_navigation.h"

namespace fs = std::filesystem;
using korv::mesure::Mediane;

namespace {

class Proprietaire : public korv::IProprietaire {
 public:
  explicit Proprietaire(fs::path dossier) : dossier_(std::move(dossier)) {}
  std::string Destination() override { return (dossier_ / "prog.bin").string(); }
  std::vector<std::string> Sources() override { return {(dossier_ / "main.asm").string()}; }
  std::string CheminSources() override { return (dossier_ / "lib").string(); }
  std::string CheminInclus() override { return (dossier_ / "inc").string(); }
  void MessageAjoute(const korv::EntreeMessage& m) override {
    if (m.Erreur) std::fprintf(stderr, "%s\n", m.Texte.c_str());
  }
  void RafraichitStatut(int) override {}

 private:
  fs::path dossier_;
};

std::size_t total = 0;  // keeps the results alive

}  // namespace

int main(int argc, char** argv) {
  int lignes = 30000;
  fs::path garde;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-g" && i + 1 < argc) {
      garde = argv[++i];
      continue;
    }
    const auto [fin, err] = std::from_chars(a.data(), a.data() + a.size(), lignes);
    if (err != std::errc() || fin != a.data() + a.size() || lignes < 100 || lignes > 75000) {
      std::fprintf(stderr, "usage : korvasm-mesure-navigation [-g DOSSIER] [LIGNES, 100 à 75000]\n");
      return 64;
    }
  }
  const fs::path dossier =
      garde.empty() ? fs::temp_directory_path() / ("korvasm-mesure-nav-" + std::to_string(getpid()))
                    : garde;
  const int ligneSaut = EcritProjet(dossier, lignes);
  Proprietaire proprietaire(dossier);
  korv::TContexteAsm ctx(proprietaire);
  const double sans = Mediane(5, [&] { korv::AssembleProjet(ctx); });
  ctx.GenReferences = true;
  const double avec = Mediane(5, [&] { korv::AssembleProjet(ctx); });
  if (garde.empty()) fs::remove_all(dossier);
  if (ctx.CptErr != 0) return 1;
  const korv::TReferences& refs = ctx.References;
  const std::string main = (dossier / "main.asm").string();
  std::printf("Projet : %d lignes, %zu définitions, %zu usages relevés\n", ctx.CptLig,
              refs.Definitions.size(), refs.Usages.size());
  std::printf("Assemblage : %.1f ms sans relevé des noms, %.1f ms avec\n", sans, avec);
  constexpr int Essais = 51;
  // F12 on the jump's label at the end of the main module: the use there,
  // then its definitions.
  const double f12 = Mediane(Essais, [&] {
    const std::int32_t u = korv::UsageA(refs, main, ligneSaut, 6);
    if (u < 0) std::abort();
    const auto& usage = refs.Usages[static_cast<std::size_t>(u)];
    total += korv::DefinitionsDe(refs, refs.Noms[usage.IndNomResolu]).size();
  });
  std::printf("F12 (usage à la colonne, puis définitions) : %.3f ms\n", f12);
  std::printf("Maj+F12 (usages de S0) : %.3f ms\n",
              Mediane(Essais, [&] { total += korv::UsagesDe(refs, "S0").size(); }));
  for (const char* fragment : {"", "1", "L12", "S99"})
    std::printf("Ctrl+T « %s » : %.3f ms\n", fragment,
                Mediane(Essais, [&] { total += korv::NomsContenant(refs, fragment).size(); }));
  std::printf("Plan de main.asm : %.3f ms\n",
              Mediane(Essais, [&] { total += korv::PlanDuFichier(refs, main).size(); }));
  return total == 0;
}

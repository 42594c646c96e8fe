/*
 * Reduces the runs of each case to medians, then prints them as a table and as a list of targets
 * met or missed. Each case's Resumes must be filled before printing, index 0 for the new build and
 * 1 for the old one if there is one; both printing functions read that count to know whether to
 * compare. Padding is done here by characters and not by printf, which counts bytes and would
 * misalign accented titles.
 */
#include "rapport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <stdexcept>

namespace korv::bench {

namespace {

constexpr int LargeurColonne = 9;

// Takes a copy because it sorts. `v` must not be empty; an even count gives the mean of the two
// middle values: 1, 2, 4, 9 gives 3.
double Mediane(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// A number with a decimal comma; with no count of decimals, in its shortest form.
std::string Nombre(double v, int decimales = -1) {
  char texte[32];
  if (decimales < 0) {
    // "%g" drops useless zeros: 10.5 gives "10,5" and 2 gives "2".
    std::snprintf(texte, sizeof texte, "%g", v);
  } else {
    std::snprintf(texte, sizeof texte, "%.*f", decimales, v);
  }
  std::string s = texte;
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// A count of lines with its thousands apart: "60 000".
std::string Milliers(int n) {
  std::string s = std::to_string(n);
  // Goes from the right so that the positions still to come do not shift: "1500000" gets a space
  // at 4, then at 1.
  for (auto i = static_cast<std::ptrdiff_t>(s.size()) - 3; i > 0; i -= 3)
    s.insert(static_cast<std::size_t>(i), 1, ' ');
  return s;
}

// Counts the characters of UTF-8 text by skipping continuation bytes (10xxxxxx): "mémoire" is 8
// bytes but 7 characters.
int Largeur(const std::string& texte) {
  return static_cast<int>(
      std::count_if(texte.begin(), texte.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// `texte` padded with spaces to `largeur` characters, on the left when `aDroite`.
std::string Cadre(const std::string& texte, int largeur, bool aDroite = true) {
  // A text already too wide is kept whole and pushes the rest of its line right.
  const std::string blancs(static_cast<std::size_t>(std::max(0, largeur - Largeur(texte))), ' ');
  return aDroite ? blancs + texte : texte + blancs;
}

// One group of columns in the table: the TResume field to read, then the factor and decimals to
// print it with. A time of 0.0125 s times 1000 shows as "12,50".
struct TGrandeur {
  const char* Titre;
  double TResume::*Champ;
  double Echelle;
  int Decimales;
};

const TGrandeur Grandeurs[] = {
    {"temps réel (ms)", &TResume::Reel, 1000, 2},
    {"temps CPU (ms)", &TResume::Cpu, 1000, 2},
    {"mémoire de pointe (Mio)", &TResume::MemoireMio, 1, 1},
};

// The width of a quantity's first column, wide enough for its title.
int LargeurPremiere(const TGrandeur& g, int colonnes) {
  // The title spans the whole group. "mémoire de pointe (Mio)" has 23 characters: with three
  // columns 23 - 18 leaves 5, so 9 is used; a single column gets all 23.
  return std::max(LargeurColonne, Largeur(g.Titre) - LargeurColonne * (colonnes - 1));
}

const TCas& Trouve(const std::vector<TCas>& cas, int lignes, bool toutes) {
  for (const TCas& c : cas) {
    if (c.Lignes == lignes && c.Toutes == toutes) return c;
  }
  throw std::logic_error("cas non mesuré : " + std::to_string(lignes) + " lignes");
}

// A figure of the new build and its target: a floor when `Minimum`, else a
// ceiling; times also give the same figure from CPU times.
struct TObjectif {
  std::string Libelle;
  double Valeur;
  double Cpu;  // NaN for a figure that is not a time
  bool Minimum;
  double Cible;
  int Decimales;
};

void AfficheObjectif(const TObjectif& o) {
  // Judged on the unrounded figure: 1.304 against a ceiling of 1.3 prints as "1,30" yet is missed.
  const bool atteint = o.Minimum ? o.Valeur >= o.Cible : o.Valeur <= o.Cible;
  std::printf("  %s%s%s%s   %s\n", Cadre(o.Libelle, 48, false).c_str(),
              Cadre(Nombre(o.Valeur, o.Decimales), 8).c_str(),
              Cadre(std::isnan(o.Cpu) ? "" : Nombre(o.Cpu, o.Decimales), 8).c_str(),
              Cadre((o.Minimum ? "≥ " : "≤ ") + Nombre(o.Cible), 10).c_str(),
              atteint ? "atteint" : "non atteint");
}

}  // namespace

TResume Resume(const std::vector<TExecution>& mesures) {
  // Each field gets its own median, so the three figures may come from different runs.
  auto mediane = [&](double TExecution::*champ) {
    std::vector<double> valeurs;
    for (const TExecution& m : mesures) valeurs.push_back(m.*champ);
    return Mediane(std::move(valeurs));
  };
  return {mediane(&TExecution::Reel), mediane(&TExecution::Cpu), mediane(&TExecution::MemoireMio)};
}

void AfficheTableau(const std::vector<TCas>& cas) {
  const bool ancien = cas.front().Resumes.size() > 1;
  const std::vector<std::string> colonnes =
      ancien ? std::vector<std::string>{"ancien", "nouveau", "rapport"} : std::vector<std::string>{"nouveau"};
  const int n = static_cast<int>(colonnes.size());
  std::string titres = Cadre("lignes", 7) + "  " + Cadre("sorties", 8, false);
  // The titles so far are plain ASCII, so their byte count is also their width.
  std::string sousTitres(titres.size(), ' ');
  for (const TGrandeur& g : Grandeurs) {
    const int premiere = LargeurPremiere(g, n);
    titres += "  " + Cadre(g.Titre, premiere + LargeurColonne * (n - 1), false);
    sousTitres += "  " + Cadre(colonnes[0], premiere);
    for (int i = 1; i < n; ++i) sousTitres += Cadre(colonnes[static_cast<std::size_t>(i)], LargeurColonne);
  }
  titres.erase(titres.find_last_not_of(' ') + 1);
  std::printf("%s\n%s\n", titres.c_str(), sousTitres.c_str());
  for (const TCas& c : cas) {
    std::string ligne =
        Cadre(Milliers(c.Lignes), 7) + "  " + Cadre(c.Toutes ? "toutes" : "binaire", 8, false);
    for (const TGrandeur& g : Grandeurs) {
      const double nouveau = c.Resumes[0].*g.Champ;
      const int premiere = LargeurPremiere(g, n);
      ligne += "  ";
      if (ancien) {
        const double vieux = c.Resumes[1].*g.Champ;
        ligne += Cadre(Nombre(vieux * g.Echelle, g.Decimales), premiere);
        ligne += Cadre(Nombre(nouveau * g.Echelle, g.Decimales), LargeurColonne);
        ligne += Cadre(Nombre(vieux / nouveau, 2), LargeurColonne);
      } else {
        ligne += Cadre(Nombre(nouveau * g.Echelle, g.Decimales), premiere);
      }
    }
    std::printf("%s\n", ligne.c_str());
  }
}

void AfficheObjectifs(const std::vector<TCas>& cas) {
  const TCas& binaire = Trouve(cas, TailleReference, false);
  const TResume& b = binaire.Resumes[0];
  const TResume& t = Trouve(cas, TailleReference, true).Resumes[0];
  // Taken by position: TaillesMesurees must run from the smallest size to the largest.
  const int petite = TaillesMesurees[0], grande = std::end(TaillesMesurees)[-1];
  const TResume& p = Trouve(cas, petite, false).Resumes[0];
  const TResume& g = Trouve(cas, grande, false).Resumes[0];
  const double pasUnTemps = std::nan("");
  std::printf("\nObjectifs de la nouvelle version sur %s lignes, jugés sur le temps réel :\n",
              Milliers(TailleReference).c_str());
  // The widths must match those in AfficheObjectif to keep headings over their columns.
  std::printf("  %s%s%s%s\n", Cadre("", 48).c_str(), Cadre("valeur", 8).c_str(), Cadre("CPU", 8).c_str(),
              Cadre("objectif", 10).c_str());
  if (binaire.Resumes.size() > 1) {
    const TResume& a = binaire.Resumes[1];
    AfficheObjectif(
        {"accélération, binaire seul (ancien / nouveau)", a.Reel / b.Reel, a.Cpu / b.Cpu, true, 2, 2});
  } else {
    std::printf("  accélération : non mesurée sans version ancienne (bench/lance RÉVISION)\n");
  }
  AfficheObjectif({"toutes sorties / binaire seul", t.Reel / b.Reel, t.Cpu / b.Cpu, false, 1.3, 2});
  AfficheObjectif({"mémoire de pointe, binaire seul (Mio)", b.MemoireMio, pasUnTemps, false, 8, 1});
  AfficheObjectif({"mémoire de pointe, toutes sorties (Mio)", t.MemoireMio, pasUnTemps, false, 12, 1});
  // From 7,500 to 75,000 lines the program grows tenfold, so a ceiling of 10.5 leaves little room
  // for time that grows faster than the line count.
  AfficheObjectif({"binaire seul, " + Milliers(grande) + " / " + Milliers(petite) + " lignes",
                   g.Reel / p.Reel, g.Cpu / p.Cpu, false, 10.5, 2});
}

}  // namespace korv::bench

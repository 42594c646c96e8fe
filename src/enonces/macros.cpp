#include "enonces/macros.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "enonces/index_noms.h"
#include "enonces/lignes_listing.h"
#include "enonces/processeur.h"
#include "lecture/releve_noms.h"
#include "lecture/scanner.h"
#include "socle/fichiers.h"

namespace korv {

namespace {

// A substituted line longer than this, or still changing after this many
// sweeps, can only come from an argument that names its own parameter.
constexpr std::size_t LongueurMaxSubstitution = 65536;
constexpr int BalayagesMax = 1000;

bool TropLongue(std::string_view ligne) {
  return ligne.size() > LongueurMaxSubstitution && NombreCaracteres(ligne) > LongueurMaxSubstitution;
}

// Parameter list of a MACRO line: words separated by blanks and commas, up to
// the end of the line or a comment.
void LitParametres(EtatLigne& e, TUneMacro& m) {
  SauteBlancs(e);
  while (!e.FinLigne() && !EstDebutCommentaire(e.Car())) {
    int avant = e.PosLigne;
    std::string nom = Majuscules(LitMot(e));
    if (NomValide(nom))
      m.Params.push_back(nom);
    else
      ErreurFatale(e, "Mauvais paramètre pour la macro " + e.EtiqLigne);
    SauteVirgules(e);
    // A character that no reader takes is stepped over, so the list ends.
    if (e.PosLigne == avant) {
      AvanceCaractere(e);
      SauteVirgules(e);
    }
  }
}

// Body lines up to ENDM, taken out of the lines of the call.
void LitCorps(EtatLigne& e, TUneMacro& m) {
  const VuesLignes& lignes = *e.Lignes;
  while (e.NumLigne < static_cast<int>(lignes.size())) {
    std::string_view ligne = lignes[static_cast<std::size_t>(e.NumLigne++)];
    if (!LitDebutCorps(e, ligne)) {
      m.Code.emplace_back(ligne);
    } else if (e.MotLigne == "MACRO") {
      ErreurFatale(e, "Directive MACRO interdite dans une macro");
    } else if (e.MotLigne == "PUBLIC") {
      ErreurFatale(e, "Directive PUBLIC interdite dans une macro");
    } else if (e.MotLigne == "ENDM") {
      return;
    } else {
      m.Code.emplace_back(ligne);
    }
  }
}

// Arguments of a call: quoted texts or plain texts up to a comma.
std::vector<std::string> LitArguments(EtatLigne& e) {
  std::vector<std::string> args;
  SauteBlancs(e);
  while (!e.FinLigne()) {
    unsigned char c = e.Car();
    args.push_back(c == '"' || c == '\'' ? LitChaine(e) : LitParametre(e));
    SauteVirgules(e);
  }
  return args;
}

// Replaces the parameter references of one line, sweep after sweep, until a
// sweep changes nothing. False, after the fatal error, when it would not end.
bool SubstitueLigne(EtatLigne& e, const TUneMacro& m, const std::vector<std::string>& cles,
                    const std::vector<std::string>& args, const std::vector<std::string>& argsMaj,
                    Ligne& s) {
  std::string maj = Majuscules(s);
  for (int balayage = 1;; ++balayage) {
    bool remplace = false;
    for (std::size_t i = 0; i < cles.size(); ++i) {
      std::size_t p = maj.find(cles[i]);
      if (p == std::string::npos) continue;
      s.replace(p, cles[i].size(), args[i]);
      maj.replace(p, cles[i].size(), argsMaj[i]);
      remplace = true;
      if (TropLongue(s)) break;
    }
    if (!remplace) return true;
    if (TropLongue(s) || balayage >= BalayagesMax) {
      ErreurFatale(e, "Erreur fatale : substitution sans fin dans la macro " + m.Nom);
      return false;
    }
  }
}

// Pass 1: reads the arguments and writes the expansion of the macro called
// into texte, each line ended by "\n". False after a fatal error.
bool ConstruitExpansion(EtatLigne& e, const TUneMacro& m, Ligne& texte) {
  std::vector<std::string> args = LitArguments(e);
  if (args.size() != m.Params.size()) {
    ErreurFatale(e, "Mauvais nombre de paramètres pour la macro " + m.Nom);
    return false;
  }
  std::vector<std::string> cles, argsMaj;
  for (std::size_t i = 0; i < args.size(); ++i) {
    cles.push_back("&" + m.Params[i]);
    argsMaj.push_back(Majuscules(args[i]));
  }
  auto& ctx = e.Ctx;
  Ligne ligne;
  for (const Ligne& corps : m.Code) {
    ligne = corps;
    if (!cles.empty() && !SubstitueLigne(e, m, cles, args, argsMaj, ligne)) return false;
    // The line end is stored too: a body of blank lines is not free.
    const std::size_t caracteres = NombreCaracteres(ligne) + 1;
    if (caracteres > CarDeveloppementsMax - ctx.CarMacDev) {
      ErreurFatale(e, "Erreur fatale : développements de macros trop volumineux");
      return false;
    }
    ctx.CarMacDev += caracteres;
    texte.append(ligne).push_back('\n');
  }
  return true;
}

// Pass 1: the expansion is recorded in ListeMacDev, in the order the calls
// are met, and assembled from there.
void AppelPasse1(EtatLigne& e) {
  auto& ctx = e.Ctx;
  if (ctx.ListeMacDev.size() >= DeveloppementsMax)
    return ErreurFatale(e, "Erreur fatale : trop de développements de macros");
  Ligne& texte = ctx.ListeMacDev.emplace_back();
  const TUneMacro& m = ctx.ListeStrMac[static_cast<std::size_t>(e.IndMacro)];
  if (!ConstruitExpansion(e, m, texte)) {
    Ligne().swap(texte);
    return;
  }
  std::string contexte = ContexteExpansion(m.Nom, ctx.IndMacDev++);
  if (EntreImbrication(e))
    AssembleFichier(ctx, DecoupeVues(texte), e.NomFichier, contexte, 1, e.ModePublic);
}

// Restores ProfMacro however the nested pass ends.
class ProfondeurMacro {
 public:
  explicit ProfondeurMacro(TContexteAsm& ctx) : ctx_(ctx), avant_(ctx.ProfMacro) { ++ctx.ProfMacro; }
  ~ProfondeurMacro() { ctx_.ProfMacro = avant_; }
  ProfondeurMacro(const ProfondeurMacro&) = delete;
  ProfondeurMacro& operator=(const ProfondeurMacro&) = delete;

 private:
  TContexteAsm& ctx_;
  std::int32_t avant_;
};

// Pass 2: replays the next recorded expansion.
void AppelPasse2(EtatLigne& e) {
  auto& ctx = e.Ctx;
  if (ctx.IndMacDev >= static_cast<std::int32_t>(ctx.ListeMacDev.size()))
    return Erreur(e, "Macro " + e.MotLigne + " inexistante");
  std::int32_t k = ctx.IndMacDev++;
  if (ctx.GenReferences)
    NoteUsageMot(e, ctx.ListeStrMac[static_cast<std::size_t>(e.IndMacro)].Nom);
  ListeSansAdresse(e, e.LigneListe);
  e.LigneListe = {};
  if (!EntreImbrication(e)) return;
  std::string contexte =
      ContexteExpansion(ctx.ListeStrMac[static_cast<std::size_t>(e.IndMacro)].Nom, k);
  ProfondeurMacro profondeur(ctx);
  AssembleFichier(ctx, DecoupeVues(ctx.ListeMacDev[static_cast<std::size_t>(k)]),
                  e.NomFichier, contexte, 2, e.ModePublic);
}

}  // namespace

std::string ContexteExpansion(const std::string& nomMacro, std::int32_t k) {
  char hexa[16];
  std::snprintf(hexa, sizeof hexa, "%.4X", static_cast<unsigned>(k));
  return "*" + nomMacro + hexa;
}

bool LitDebutCorps(EtatLigne& e, std::string_view ligne) {
  e.Ligne = ligne;
  e.PosLigne = 1;
  e.EtiqLigne.clear();
  e.MotLigne.clear();
  if (ligne.empty() || EstDebutCommentaire(ligne[0])) return false;
  e.EtiqLigne = Majuscules(LitChampEtiquette(e));
  e.MotLigne = Majuscules(LitMot(e));
  return true;
}

int ChercheMacro(TContexteAsm& ctx, const std::string& module, const std::string& mot) {
  return ChercheDansIndex(ctx.IndexMacros, ctx.ListeStrMac, module, mot);
}

void DefinitMacro(EtatLigne& e) {
  if (e.EtiqLigne.empty()) return ErreurFatale(e, "Directive MACRO : absence du nom de la macro");
  TUneMacro m;
  // A label of an expansion is local to it and names no macro.
  if (!DansExpansion(e)) m.Nom = e.NomMacroDef;
  // The body starts on the line after MACRO.
  LieuSource lieu = Lieu(e);
  m.Chemin = std::move(lieu.Chemin);
  m.LigneCorps = lieu.Ligne + 1;
  LitParametres(e, m);
  LitCorps(e, m);
  e.Ctx.ListeStrMac.push_back(std::move(m));
}

void ListeDefinition(EtatLigne& e, std::string_view motFin) {
  ListeSansAdresse(e, e.LigneListe);
  e.LigneListe = {};
  const VuesLignes& lignes = *e.Lignes;
  while (e.NumLigne < static_cast<int>(lignes.size())) {
    std::string_view ligne = lignes[static_cast<std::size_t>(e.NumLigne++)];
    bool fin = LitDebutCorps(e, ligne) && e.MotLigne == motFin;
    ListeSansAdresse(e, ligne);
    if (fin) break;
  }
}

void ListeMacro(EtatLigne& e) { ListeDefinition(e, "ENDM"); }

void AppelMacro(EtatLigne& e) {
  if (e.Passe == 1)
    AppelPasse1(e);
  else
    AppelPasse2(e);
}

}  // namespace korv

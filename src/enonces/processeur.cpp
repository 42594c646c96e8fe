#include "enonces/processeur.h"

#include <algorithm>
#include <memory>

#include "enonces/conditions.h"
#include "enonces/constantes.h"
#include "enonces/donnees.h"
#include "enonces/macros.h"
#include "enonces/modules.h"
#include "enonces/structures.h"
#include "socle/fichiers.h"
#include "socle/journal.h"
#include "enonces/lignes_listing.h"
#include "enonces/encodeur.h"
#include "lecture/etat_ligne.h"
#include "enonces/etiquettes.h"
#include "lecture/scanner.h"

namespace korv {

namespace {

using Generateur = std::int32_t (*)(EtatLigne&, bool);

Generateur GenerateurDe(int indMot) {
  switch (indMot) {
    case MotDATA: return GenereData;
    case MotIND: return GenereInd;
    case MotDB: return GenereOctets;
    case MotDW: return GenereMots;
    case MotDF: return GenereFlottant;
    case MotRES: case MotDS: return ReserveZone;
    case MotSYSDATE: return GenereDate;
    case MotSYSTIME: return GenereHeure;
    default: return nullptr;
  }
}

bool KorvelSeulement(int indMot) {
  return indMot == MotDATA || indMot == MotIND || indMot == MotRES;
}

// Data statements: measured in pass 1 (with the label's size), written in pass 2.
void Donnees(EtatLigne& e) {
  if (KorvelSeulement(e.IndMot) && !e.Ctx.SyntaxeKorv) return Erreur(e, "Instruction inconnue");
  Generateur genere = GenerateurDe(e.IndMot);
  if (e.Passe == 1) {
    std::int32_t n = genere(e, false);
    e.ValExpr = n;
    e.Ctx.IndCode += n;
    if (!e.EtiqLigne.empty()) FixeTailleEtiq(e, e.EtiqLigne, n);
  } else {
    e.Ctx.IndCode += genere(e, true);
  }
}

void Instruction(EtatLigne& e) {
  if (e.Passe == 1)
    TailleInstruction(e);
  else
    EncodeInstruction(e);
}

void Dispatch(EtatLigne& e) {
  const bool p1 = e.Passe == 1;
  switch (e.IndMot) {
    case MotIF: case MotELSE: case MotELSEIF: case MotENDIF: break;  // done by TraiteIf
    case MotEQU: TraiteEqu(e); break;
    case MotORG: TraiteOrg(e); break;
    case MotDATA: case MotIND: case MotRES:
    case MotDB: case MotDW: case MotDF: case MotDS:
    case MotSYSDATE: case MotSYSTIME: Donnees(e); break;
    case MotPUBLIC: if (p1) DeclarePublic(e); break;
    case MotUSE: if (p1) UtiliseModule(e); break;
    case MotMACRO: if (p1) DefinitMacro(e); else ListeMacro(e); break;
    case MotENDM: if (p1) ErreurFatale(e, "Directive ENDM mal placée"); break;
    case MotEND: TraiteEnd(e); break;
    case MotINCLUDE: InclutFichier(e); break;
    case MotSTRUCT: if (p1) DefinitStruct(e); else ListeStruct(e); break;
    case MotENDS: if (p1) ErreurFatale(e, "Directive ENDS mal placée"); break;
    case MotRADIX: TraiteRadix(e); break;
    case MotAppelMacro: AppelMacro(e); break;
    case MotInstance: InstanceStruct(e); break;
    case SansMot: if (!p1) VerifieFinLigne(e); break;  // blanks and a comment only
    case MotInconnu: Erreur(e, "Instruction inconnue"); break;
    default: Instruction(e); break;  // the 80 mnemonics
  }
}

// Statements whose label the general label step leaves alone.
bool IgnoreEtiquette(int indMot) {
  switch (indMot) {
    case MotEQU: case MotIF: case MotELSE: case MotELSEIF: case MotENDIF:
    case MotORG: case MotRADIX: case MotPUBLIC: case MotUSE: case MotINCLUDE:
      return true;
    default:
      return false;
  }
}

// MotLigne is set, upper-cased, for a word that is no keyword: macro and
// structure names are looked up by it.
int ClasseMot(EtatLigne& e, std::string_view mot) {
  e.MotLigne.clear();
  if (mot.empty()) return SansMot;
  int i = e.Ctx.MotsCles.Cherche(mot);
  if (i >= 0) return i;
  MajAsciiDans(mot, e.MotLigne);
  e.IndMacro = ChercheMacro(e.Ctx, e.Ctx.Module, e.MotLigne);
  if (e.IndMacro >= 0) return MotAppelMacro;
  e.IndStruct = ChercheStruct(e.Ctx, e.Ctx.Module, e.MotLigne);
  if (e.IndStruct >= 0) return MotInstance;
  return MotInconnu;
}

// Pass 2 meets the statements carrying a label in the order of pass 1, each
// at the address where pass 1 entered its label, unless the two passes laid
// the program out differently; the first difference of a run is reported.
void VerifiePhase(EtatLigne& e) {
  auto& ctx = e.Ctx;
  const std::size_t rang = ctx.IndAdresse++;
  const bool enTrop = rang >= ctx.AdressesPasse1.size();
  std::int32_t adr = enTrop ? AdresseRefusee : ctx.AdressesPasse1[rang];
  bool ecart = enTrop || (adr != AdresseRefusee && adr != e.Adresse());
  if (ecart && !ctx.ErreurPhaseVue) {
    ctx.ErreurPhaseVue = true;
    Erreur(e, "Erreur de phase : l'étiquette " + e.EtiqLigne +
                  " n'a pas la même adresse dans les deux passes");
  }
}

void Etiquette(EtatLigne& e) {
  if (e.EtiqLigne.empty() || IgnoreEtiquette(e.IndMot)) return;
  if (e.Passe == 1) {
    std::int32_t adr = e.Adresse();
    e.Ctx.AdressesPasse1.push_back(DefinitEtiquette(e) ? adr : AdresseRefusee);
  } else {
    VerifiePhase(e);
  }
}

void VerifieDebordement(EtatLigne& e) {
  if (e.Ctx.IndCode <= TailleImage) return;
  e.Ctx.IndCode = TailleImage;
  ErreurFatale(e, "Erreur fatale : code généré supérieur à 65536 octets");
}

// The body a line of an expansion or instance belongs to: its own place in
// the file where the macro or structure was defined.
void NoteCorps(const EtatLigne& e, TEnonceCarte& enonce) {
  const TCorpsLigne corps = CorpsDe(e);
  if (corps.Genre == TGenreCorps::Aucun) return;
  auto& ctx = e.Ctx;
  enonce.GenreCorps = corps.Genre;
  enonce.LigneCorps = corps.Ligne;
  // A private definition is named module:name.
  enonce.IndNomCorps = ctx.Carte.NumeroNom(corps.Nom->substr(corps.Nom->rfind(':') + 1));
  if (!corps.Chemin->empty()) enonce.IndFichierCorps = ctx.Carte.NumeroFichier(*corps.Chemin);
}

// Pass 2, when the map is asked for: a statement that wrote bytes from image
// index IndDebCode on. A macro call, a structure instance (which pass 2 leaves
// as ENDS) or an INCLUDE wrote them through the statements of its lines,
// which are noted themselves (and moved IndDebCode).
void NoteEnonce(const EtatLigne& e) {
  auto& ctx = e.Ctx;
  const std::int32_t debut = ctx.IndDebCode;
  if (ctx.IndCode <= debut || e.IndMot == MotAppelMacro || e.IndMot == MotINCLUDE ||
      e.IndMot == MotInstance || e.IndMot == MotENDS)
    return;
  TEnonceCarte enonce;
  enonce.IndImage = debut;
  enonce.Adresse = ctx.AdrOrg + debut;
  enonce.Longueur = ctx.IndCode - debut;
  const LieuSource lieu = Lieu(e);
  if (!lieu.Chemin.empty()) enonce.IndFichier = ctx.Carte.NumeroFichier(lieu.Chemin);
  enonce.Ligne = lieu.Ligne;
  NoteCorps(e, enonce);
  ctx.Carte.Enonces.push_back(enonce);
}

// One line of the loop.
void AssembleLigne(EtatLigne& e) {
  auto& ctx = e.Ctx;
  const bool p2 = e.Passe == 2;
  if (p2) ++ctx.CptLig;
  ctx.IndDebCode = ctx.IndCode;
  e.Ligne = (*e.Lignes)[static_cast<std::size_t>(e.NumLigne++)];
  e.LigneListe = p2 && ctx.GenListing ? e.Ligne : std::string_view();
  e.PosLigne = 1;
  e.EtiqPublique = false;
  e.ValEqu = 0;
  MajAsciiDans(LitChampEtiquette(e), e.EtiqLigne);
  if (e.Ligne.empty() || EstDebutCommentaire(e.Ligne[0])) {
    if (p2) ListeSansAdresse(e, e.Ligne);
    return;
  }
  e.IndMacro = -1;
  e.IndStruct = -1;
  e.IndMot = ClasseMot(e, LitMotVue(e));
  if (e.IndMot >= MotIF && e.IndMot <= MotENDIF) {
    if (!p2 && !e.EtiqLigne.empty()) Erreur(e, "Étiquette ignorée avant IF, ELSE, ELSEIF ou ENDIF");
    if (p2) ListeSansAdresse(e, e.Ligne);
  }
  TraiteIf(e);
  if (!(e.EtatIf & IfActif)) return;
  Etiquette(e);
  Dispatch(e);
  VerifieDebordement(e);
  if (p2 && ctx.GenCarte) NoteEnonce(e);
  if (p2 && ctx.GenListing) ListeInstruction(e);
}

}  // namespace

bool EntreImbrication(EtatLigne& e) {
  // Profondeur counts the module's own call: the new call would nest Profondeur deep.
  if (e.Ctx.Profondeur <= ProfondeurMax) return true;
  ErreurFatale(e, "Erreur fatale : imbrication trop profonde");
  return false;
}

void AssembleFichier(TContexteAsm& ctx, const ListeLignes& lignes, const std::string& nomFichier,
                     const std::string& contexte, int passe, bool modePublic,
                     const Provenance& provenance) {
  VuesLignes vues(lignes.begin(), lignes.end());
  AssembleFichier(ctx, vues, nomFichier, contexte, passe, modePublic, provenance);
}

namespace {

// Makes a call the innermost one for as long as it runs, however it ends.
class AppelEnCours {
 public:
  explicit AppelEnCours(EtatLigne& e) : ctx_(e.Ctx), appelant_(e.Ctx.LigneCourante) {
    e.Appelant = appelant_;
    ctx_.LigneCourante = &e;
    ++ctx_.Profondeur;
  }
  ~AppelEnCours() {
    ctx_.LigneCourante = appelant_;
    --ctx_.Profondeur;
  }
  AppelEnCours(const AppelEnCours&) = delete;
  AppelEnCours& operator=(const AppelEnCours&) = delete;

 private:
  TContexteAsm& ctx_;
  EtatLigne* appelant_;
};

// An IF left open at the end of the lines: reported at line 0, and located at
// the end of the file where the ENDIF is missing.
void VerifieEquilibre(EtatLigne& e) {
  if (!IfOuvert(e)) return;
  LieuSource lieu = Lieu(e);
  if (!e.Chemin.empty())
    lieu.Ligne = static_cast<int>(std::max<std::size_t>(e.Lignes->size(), 1));
  ErreurAsm(e.Ctx, e.Passe, e.NomFichier, 0,
            "Erreur fatale : déséquilibre IF / ELSE / ELSEIF / ENDIF", lieu, true);
  e.Ctx.Fatal = true;
  e.Ctx.PileIf.resize(e.BasePileIf);
}

}  // namespace

void AssembleFichier(TContexteAsm& ctx, const VuesLignes& lignes, const std::string& nomFichier,
                     const std::string& contexte, int passe, bool modePublic,
                     const Provenance& provenance) {
  // Kept on the heap so that deep nesting costs little stack.
  auto e = std::make_unique<EtatLigne>(ctx, lignes, nomFichier, contexte, passe, modePublic);
  e->Chemin = provenance.Chemin;
  if (contexte.empty() && !provenance.Inclus) ctx.Module = Majuscules(NomDeBase(nomFichier));
  ctx.AsmErrMsg.clear();
  e->BasePileIf = ctx.PileIf.size();
  if (contexte.empty())
    AjouteMessage(ctx, "Assemblage du fichier " + NomSansRepertoire(nomFichier) + " Passe " +
                           std::to_string(passe));
  {
    AppelEnCours appel(*e);
    while (!ctx.Fatal && e->NumLigne < static_cast<int>(lignes.size())) AssembleLigne(*e);
  }
  VerifieEquilibre(*e);
}

}  // namespace korv

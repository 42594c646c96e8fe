#include "enonces/structures.h"

#include "enonces/constantes.h"
#include "enonces/donnees.h"
#include "enonces/index_noms.h"
#include "enonces/macros.h"
#include "enonces/lignes_listing.h"
#include "enonces/etiquettes.h"
#include "enonces/processeur.h"
#include "lecture/releve_noms.h"
#include "lecture/scanner.h"

namespace korv {

namespace {

// A declaration being read: the structure's label, the Publique value of its
// field symbols, the running offset and the lines stored so far.
struct TDeclaration {
  std::string Etiquette;
  std::uint8_t Publique = 0;
  std::int32_t Decalage = 0;
  TUneStruct Struct;
  std::int32_t LigneSource = 0;  // of the declaration line being read
};

// Stores a line of the declaration, with the line it comes from.
void Range(TDeclaration& d, Ligne ligne, std::int32_t taille) {
  d.Struct.Code.emplace_back(std::move(ligne), taille);
  d.Struct.LignesCorps.push_back(d.LigneSource);
}

// The label of a structure as its field symbols carry it (without module).
std::string EtiquetteDe(const std::string& nom) { return nom.substr(nom.rfind(':') + 1); }

void DefinitChamp(EtatLigne& e, const TDeclaration& d, const std::string& champ,
                  std::int32_t valeur, std::int32_t taille) {
  std::string nom = d.Etiquette + "." + champ;
  if (e.Ctx.GenReferences) NoteDefinition(e, TGenreDefinition::Champ, nom, nom, valeur, false);
  AjouteEtiq(e.Ctx, std::move(nom), GenreChamp, valeur, taille, d.Publique, 0);
}

// Byte count of a data line of a declaration (PosLigne after its keyword);
// false when the keyword is not allowed in a structure.
bool MesureChamp(EtatLigne& e, int indMot, std::int32_t& taille) {
  switch (indMot) {
    case MotDB: taille = GenereOctets(e, false); return true;
    case MotDW: taille = GenereMots(e, false); return true;
    case MotDF: taille = GenereFlottant(e, false); return true;
    case MotDATA: taille = GenereData(e, false); return true;
    case MotIND: taille = GenereInd(e, false); return true;
    case MotRES: case MotDS: taille = ReserveZone(e, false); return true;
    case MotSYSDATE: taille = GenereDate(e, false); return true;
    case MotSYSTIME: taille = GenereHeure(e, false); return true;
    default: return false;
  }
}

// Lays structure s out in place: the line I alone, then s's lines with "I."
// in front of their labels, each labelled one with its field symbol.
void ImbriqueInstance(EtatLigne& e, TDeclaration& d, const TUneStruct& s) {
  const std::string i = e.EtiqLigne;
  const std::string etiquetteS = EtiquetteDe(s.Nom);
  if (!i.empty()) {
    Range(d, i, 0);
    DefinitChamp(e, d, i, d.Decalage, s.Taille);
  }
  std::int32_t decalage = 0;
  for (const auto& [source, taille] : s.Code) {
    Ligne ligne = source;
    if (!ligne.empty() && EstDebutIdent(ligne[0])) {
      if (!i.empty()) ligne = i + "." + ligne;
      LitDebutCorps(e, source);
      std::string propre = e.EtiqLigne;
      bool seule = e.MotLigne.empty();
      LitDebutCorps(e, ligne);
      std::int32_t t = taille;
      if (seule) {
        int k = ChercheEtiq(e.Ctx, etiquetteS + "." + propre);
        t = k >= 0 ? e.Ctx.Etiq[k].Rec.Taille : 0;
      }
      DefinitChamp(e, d, e.EtiqLigne, d.Decalage + decalage, t);
    }
    Range(d, std::move(ligne), taille);
    decalage += taille;
  }
  d.Decalage += s.Taille;
}

// One line of a declaration; false at ENDS.
bool DeclareLigne(EtatLigne& e, TDeclaration& d, std::string_view ligne) {
  if (!LitDebutCorps(e, ligne) || (e.EtiqLigne.empty() && e.MotLigne.empty())) {
    Range(d, Ligne(ligne), 0);
    return true;
  }
  int indMot = e.MotLigne.empty() ? SansMot : e.Ctx.MotsCles.Cherche(e.MotLigne);
  if (indMot == MotENDS) return false;
  if (indMot < 0) {
    int s = ChercheStruct(e.Ctx, e.Ctx.Module, e.MotLigne);
    if (s >= 0) {
      ImbriqueInstance(e, d, e.Ctx.ListeStrStr[static_cast<std::size_t>(s)]);
      return true;
    }
  }
  std::int32_t taille = 0;
  if (!MesureChamp(e, indMot, taille)) {
    Erreur(e, "Instruction " + e.MotLigne + " inconnue dans une structure");
    return true;
  }
  if (!e.EtiqLigne.empty()) DefinitChamp(e, d, e.EtiqLigne, d.Decalage, taille);
  d.Decalage += taille;
  Range(d, Ligne(ligne), taille);
  return true;
}

}  // namespace

int ChercheStruct(TContexteAsm& ctx, const std::string& module, const std::string& mot) {
  return ChercheDansIndex(ctx.IndexStructs, ctx.ListeStrStr, module, mot);
}

void DefinitStruct(EtatLigne& e) {
  if (e.EtiqLigne.empty())
    return ErreurFatale(e, "Directive STRUCT : absence du nom de la structure");
  TDeclaration d;
  d.Etiquette = e.EtiqLigne;
  d.Publique = e.EtiqPublique ? 1 : 0;
  // A label of an expansion is local to it and names no structure.
  if (!DansExpansion(e)) d.Struct.Nom = e.NomStructDef;
  LieuSource lieu = Lieu(e);
  d.Struct.Chemin = std::move(lieu.Chemin);
  const int premiere = e.NumLigne;  // index of the first line after STRUCT
  const VuesLignes& lignes = *e.Lignes;
  while (e.NumLigne < static_cast<int>(lignes.size())) {
    d.LigneSource = lieu.Ligne + 1 + (e.NumLigne - premiere);
    if (!DeclareLigne(e, d, lignes[static_cast<std::size_t>(e.NumLigne++)])) break;
  }
  d.Struct.Taille = d.Decalage;
  if (!d.Struct.Nom.empty()) {
    int k = ChercheEtiq(e.Ctx, d.Struct.Nom);
    if (k >= 0) e.Ctx.Etiq[k].Rec.Taille = d.Decalage;
  }
  // Entered once complete: a structure does not contain itself.
  e.Ctx.ListeStrStr.push_back(std::move(d.Struct));
}

void ListeStruct(EtatLigne& e) {
  ListeDefinition(e, "ENDS");
  e.IndMot = MotENDS;  // listed: the listing step adds nothing more
}

void InstanceStruct(EtatLigne& e) {
  auto& ctx = e.Ctx;
  const TUneStruct& s = ctx.ListeStrStr[static_cast<std::size_t>(e.IndStruct)];
  if (e.Passe == 2) {
    if (ctx.GenReferences) NoteUsageMot(e, s.Nom);
    ListeSansAdresse(e, e.LigneListe);
    e.LigneListe = {};
  }
  ListeLignes lignes;
  lignes.reserve(s.Code.size());
  for (const auto& [ligne, taille] : s.Code) {
    if (!e.EtiqLigne.empty() && !ligne.empty() && EstDebutIdent(ligne[0]))
      lignes.push_back(e.EtiqLigne + "." + std::string(ligne));
    else
      lignes.push_back(ligne);
  }
  if (EntreImbrication(e)) AssembleFichier(ctx, lignes, e.NomFichier, "#", e.Passe, e.ModePublic);
  if (e.Passe == 2) {
    ctx.IndDebCode = ctx.IndCode;
    e.IndMot = MotENDS;  // listed: the listing step adds nothing more
  }
}

}  // namespace korv

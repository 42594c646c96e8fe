// The working state of one call of AssembleFichier: the current line, the
// reading position, the statement's fields and the evaluator's work lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "socle/contexte.h"

namespace korv {

// An entry of the postfix list or of the evaluation stack: the top 8 bits of
// Etiquette give the kind, the low 24 bits the payload. The characters of a
// string are EtatLigne::ChainesExpr from Debut on, Longueur of them.
struct EntreeExpr {
  std::uint32_t Etiquette = 0;
  std::uint32_t Debut = 0;
  std::uint32_t Longueur = 0;
};

enum EtatsIf : std::uint8_t { IfActif = 1, IfClos = 2, IfElseVu = 4 };

struct EtatLigne {
  EtatLigne(TContexteAsm& ctx, const VuesLignes& lignes, std::string nomFichier,
            std::string contexte, int passe, bool modePublic)
      : Ctx(ctx), Lignes(&lignes), NomFichier(std::move(nomFichier)),
        Contexte(std::move(contexte)), Passe(passe), ModePublic(modePublic) {}
  // Over a list of lines, seen through views of its own.
  EtatLigne(TContexteAsm& ctx, const ListeLignes& lignes, std::string nomFichier,
            std::string contexte, int passe, bool modePublic)
      : EtatLigne(ctx, VuesPropres, std::move(nomFichier), std::move(contexte), passe,
                  modePublic) {
    VuesPropres.assign(lignes.begin(), lignes.end());
  }
  EtatLigne(const EtatLigne&) = delete;
  EtatLigne& operator=(const EtatLigne&) = delete;

  VuesLignes VuesPropres;
  TContexteAsm& Ctx;
  const VuesLignes* Lignes;
  std::string NomFichier;
  std::string Contexte;
  int Passe;
  bool ModePublic;

  int NumLigne = 0;
  std::string_view Ligne;
  int PosLigne = 1;  // 1-based
  std::string EtiqLigne;
  std::string MotLigne;
  int IndMot = SansMot;
  int IndMacro = -1;
  int IndStruct = -1;
  std::uint8_t EtatIf = IfActif;
  std::int32_t ValExpr = 0;
  std::int32_t ErrExpr = 0;
  std::vector<EntreeExpr> ListePostfixe;
  std::vector<EntreeExpr> PileCalcul;
  std::u32string ChainesExpr;  // the characters of the strings of an expression
  std::int32_t Lexeme = 0;
  // The token's text: a view into the line, or into TamponChaine for a
  // string (its doubled quotes made single).
  std::string_view TexteLexeme;
  std::string TamponChaine;
  std::string DetailErreur;
  std::uint8_t CodeReg = 0;
  std::string_view LigneListe;
  std::int32_t ValEqu = 0;
  std::string NomMacroDef;
  std::string NomStructDef;
  bool EtiqPublique = false;

  // Entries of Ctx.PileIf below this mark belong to the calling passes.
  std::size_t BasePileIf = 0;
  // The call in progress when this one began (none for a module), and the
  // path of the file these lines were read from (empty for an expansion or a
  // structure instance, whose lines belong to the caller's line).
  const EtatLigne* Appelant = nullptr;
  std::string Chemin;

  // Byte at PosLigne, or 0 past the end of the line.
  unsigned char Car() const {
    return PosLigne >= 1 && static_cast<std::size_t>(PosLigne) <= Ligne.size()
               ? static_cast<unsigned char>(Ligne[static_cast<std::size_t>(PosLigne) - 1])
               : 0;
  }
  bool FinLigne() const { return static_cast<std::size_t>(PosLigne) > Ligne.size(); }
  std::int32_t Adresse() const { return Ctx.AdrOrg + Ctx.IndCode; }
};

}  // namespace korv

namespace korv {

// Where the current line lies in the files the run read.
LieuSource Lieu(const EtatLigne& e);
// For a line of a macro expansion or structure instance (its lines read
// from no file, called by a macro call or instance line): the macro or
// structure, its name as the lists hold it (module:name when private), the
// file where it was defined and the body's line there; Genre Aucun for
// another line.
struct TCorpsLigne {
  TGenreCorps Genre = TGenreCorps::Aucun;
  const std::string* Nom = nullptr;
  const std::string* Chemin = nullptr;
  std::int32_t Ligne = 0;
};
TCorpsLigne CorpsDe(const EtatLigne& e);
// Reports an error at the current line of the call.
void Erreur(EtatLigne& e, const std::string& texte);
// Reports an error that stops the run.
void ErreurFatale(EtatLigne& e, const std::string& texte);

}  // namespace korv

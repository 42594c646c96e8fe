/*
 * Evaluates a breakpoint condition by handing it to the assembler's expression reader, inside a
 * private assembler context that lives as long as the evaluator. The constructor fills that
 * context's label table once, registers and flags first, then the program's symbols. Each call to
 * Evalue refreshes the register entries from the session, parses the text and checks that it was
 * read to its end. The context is shared between calls, so its messages and error state are
 * cleared around each evaluation.
 */
#include "execution/condition.h"

#include <algorithm>
#include <iterator>

#include "lecture/expression.h"
#include "socle/fichiers.h"
#include "socle/journal.h"

namespace korv {

namespace {

// The context's owner: the messages stay in the context's list.
class ProprietaireMuet : public IProprietaire {
 public:
  std::string Destination() override { return {}; }
  std::vector<std::string> Sources() override { return {}; }
  std::string CheminSources() override { return {}; }
  std::string CheminInclus() override { return {}; }
  void MessageAjoute(const EntreeMessage&) override {}
  void RafraichitStatut(int) override {}
};

using LitRegistre = std::int32_t (*)(const TSession&);

struct TNomRegistre {
  const char* Nom;
  LitRegistre Valeur;
};

// Gives 1 or 0 rather than the masked bit, so that a condition can compare a flag with 1 wherever
// its bit lies in F.
std::int32_t Drapeau(const TSession& s, std::uint8_t bit) { return s.Cpu.Reg[RegF] & bit ? 1 : 0; }

// The names a condition reads the processor by, in the order they are looked up.
constexpr TNomRegistre NomsRegistres[] = {
    {"A", [](const TSession& s) -> std::int32_t { return s.Cpu.Reg[RegA]; }},
    {"B", [](const TSession& s) -> std::int32_t { return s.Cpu.Reg[RegB]; }},
    {"C", [](const TSession& s) -> std::int32_t { return s.Cpu.Reg[RegC]; }},
    {"D", [](const TSession& s) -> std::int32_t { return s.Cpu.Reg[RegD]; }},
    {"E", [](const TSession& s) -> std::int32_t { return s.Cpu.Reg[RegE]; }},
    {"H", [](const TSession& s) -> std::int32_t { return s.Cpu.Reg[RegH]; }},
    {"L", [](const TSession& s) -> std::int32_t { return s.Cpu.Reg[RegL]; }},
    {"BC", [](const TSession& s) -> std::int32_t { return s.Cpu.Reg.BC(); }},
    {"DE", [](const TSession& s) -> std::int32_t { return s.Cpu.Reg.DE(); }},
    {"HL", [](const TSession& s) -> std::int32_t { return s.Cpu.Reg.HL(); }},
    {"SP", [](const TSession& s) -> std::int32_t { return s.Cpu.Reg.SP; }},
    {"PC", [](const TSession& s) -> std::int32_t { return s.Cpu.Reg.PC; }},
    {"PSW", [](const TSession& s) -> std::int32_t { return s.Cpu.Reg.PSW(); }},
    {"M", [](const TSession& s) -> std::int32_t { return s.Machine.Memoire[s.Cpu.Reg.HL()]; }},
    {"CY", [](const TSession& s) { return Drapeau(s, DrapCY); }},
    {"Z", [](const TSession& s) { return Drapeau(s, DrapZ); }},
    {"S", [](const TSession& s) { return Drapeau(s, DrapS); }},
    {"P", [](const TSession& s) { return Drapeau(s, DrapP); }},
    {"AC", [](const TSession& s) { return Drapeau(s, DrapAC); }},
};
constexpr int NombreRegistres = static_cast<int>(std::size(NomsRegistres));

// Where the reading of the expression stopped, none when it went to the end
// of the text: the assembler's evaluator ends an operand at a separator or
// at what is no token ("A==5" reads as A), which a condition must not.
std::optional<std::size_t> ArretLecture(const EtatLigne& e) {
  // The end mark alone is not enough: the text of the lexeme must be empty too, or something is
  // still waiting to be read.
  if (e.Lexeme == LexFin && e.TexteLexeme.empty()) return std::nullopt;
  // The subtraction holds only while TexteLexeme points into the buffer of e.Ligne, so the line
  // must not change between the parse and this call.
  if (!e.TexteLexeme.empty()) return static_cast<std::size_t>(e.TexteLexeme.data() - e.Ligne.data());
  // PosLigne counts from 1 and the result from 0, hence the decrement, kept from going below zero.
  return static_cast<std::size_t>(std::max(e.PosLigne - 1, 0));
}

// The message for a text read up to position: its rest, from there.
std::string TexteArretLecture(const std::string& texte, std::size_t position) {
  constexpr std::size_t ResteMax = 24;
  const std::size_t debut = std::min(position, texte.size());
  // The cut after 24 bytes may land inside a UTF-8 character; the loop then moves it back over
  // continuation bytes (10xxxxxx) to where that character starts.
  std::size_t fin = std::min(texte.size(), debut + ResteMax);
  while (fin > debut && fin < texte.size() && (static_cast<unsigned char>(texte[fin]) & 0xC0) == 0x80) --fin;
  std::string reste = texte.substr(debut, fin - debut);
  if (fin < texte.size()) reste += "…";
  // The position is told in characters counted from 1, not in bytes: a stop at byte 1 of "A==5" is
  // shown as character 2.
  return "Expression mal terminée : la lecture s'arrête au caractère " +
         std::to_string(NombreCaracteres(std::string_view(texte).substr(0, debut)) + 1) + ", à « " + reste + " »";
}

}  // namespace

struct TEvaluateurCondition::Etat {
  ProprietaireMuet Proprietaire;
  // Ctx is built from Proprietaire, so it must stay declared after it: members are constructed in
  // the order of their declaration.
  TContexteAsm Ctx{Proprietaire};
  VuesLignes Aucune;
};

TEvaluateurCondition::TEvaluateurCondition(const std::vector<TSymboleProgramme>& symboles)
    : e_(std::make_unique<Etat>()) {
  auto& etiq = e_->Ctx.Etiq;
  etiq.Prevoit(NombreRegistres + symboles.size(), NombreRegistres + symboles.size());
  TUneEtiquette rec;
  rec.Genre = GenreConstante;
  // The registers must go in first and in table order, because Evalue reaches entry i of the label
  // table as register i.
  for (const auto& r : NomsRegistres) etiq.Ajoute(r.Nom, rec);
  for (const auto& s : symboles) {
    rec.Genre = s.Genre;
    rec.Valeur = s.Valeur;
    etiq.Ajoute(s.Nom, rec);
  }
}

TEvaluateurCondition::~TEvaluateurCondition() = default;

std::optional<std::int32_t> TEvaluateurCondition::Evalue(const std::string& condition, const TSession& session,
                                                          std::string& erreur) {
  TContexteAsm& ctx = e_->Ctx;
  // Only values change from one call to the next; names and kinds stay as the constructor left
  // them.
  for (int i = 0; i < NombreRegistres; ++i) ctx.Etiq[i].Rec.Valeur = NomsRegistres[i].Valeur(session);
  ctx.Messages.clear();
  ctx.CptErr = 0;
  ctx.Fatal = false;
  ctx.AdrOrg = session.Cpu.Reg.PC;  // $ is PC
  ctx.IndCode = 0;
  EtatLigne e(ctx, e_->Aucune, "", "", 2, false);
  e.NumLigne = 1;
  e.Ligne = condition;
  e.PosLigne = 1;
  AnalyseExpression(e);
  const std::optional<std::size_t> arret = ArretLecture(e);
  std::int32_t valeur = 0;
  // The value is taken only from an expression read whole and without a message. The tests below
  // look at the messages again, after this call.
  if (ctx.Messages.empty() && !arret) valeur = ValeurExpression(e);
  // The tests run from the most precise reason to the least: an unknown name is reported as such
  // even when it also left a message or stopped the reading.
  if (e.ErrExpr == 8 && !e.DetailErreur.empty()) {
    erreur = "Nom inconnu : " + e.DetailErreur;
  } else if (arret) {
    erreur = TexteArretLecture(condition, *arret);
  } else if (!ctx.Messages.empty()) {
    erreur = std::string(ctx.Messages.front().Detail());
  } else if (!e.PileCalcul.empty()) {
    // Operands still on the calculation stack mean that the expression was read but does not
    // reduce to a number.
    erreur = "La condition ne donne pas une valeur numérique";
  } else {
    ctx.Messages.clear();
    return valeur;
  }
  ctx.Messages.clear();
  ctx.CptErr = 0;
  return std::nullopt;
}

}  // namespace korv

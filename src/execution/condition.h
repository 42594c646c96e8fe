// Breakpoint conditions: assembler expressions over the processor's
// registers and flags and the program's symbols, read by the assembler's
// own evaluator.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "execution/programme.h"
#include "simulation/session.h"

namespace korv {

class TEvaluateurCondition {
 public:
  // The symbols are copied: register and flag names come first, so a
  // symbol named like a register is hidden by it.
  explicit TEvaluateurCondition(const std::vector<TSymboleProgramme>& symboles);
  ~TEvaluateurCondition();
  TEvaluateurCondition(const TEvaluateurCondition&) = delete;
  TEvaluateurCondition& operator=(const TEvaluateurCondition&) = delete;

  // The value of the condition over the session's state now; none with the
  // French reason when it cannot be read. Not reentrant.
  std::optional<std::int32_t> Evalue(const std::string& condition, const TSession& session,
                                     std::string& erreur);

 private:
  struct Etat;
  std::unique_ptr<Etat> e_;
};

}  // namespace korv

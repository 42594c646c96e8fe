// Where each name of an assembly is defined and used: recorded when the owner
// asks for it (TContexteAsm::GenReferences), for an editor to go to a
// definition, list the uses of a name, outline a file or show a name's value.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "socle/carte.h"

namespace korv {

enum class TGenreDefinition : std::uint8_t {
  Etiquette,  // a label (and a label in a macro expansion or structure instance)
  Constante,  // an EQU
  Macro,
  Structure,
  Champ,     // a field of a structure declaration, named STRUCTURE.FIELD
  Publique,  // a name of a PUBLIC line
};

// One definition of a name, in the order pass 1 met them (a name defined
// twice is recorded twice). Paths and names are numbers in the tables of
// TReferences.
struct TDefinition {
  TGenreDefinition Genre = TGenreDefinition::Etiquette;
  // The name as the line writes it (upper-cased), and as the symbol table
  // holds it: "MODULE:NAME" for a module's private name, "*MACRO0001:NAME"
  // in a macro expansion, the plain name otherwise.
  std::int32_t IndNom = -1;
  std::int32_t IndNomComplet = -1;
  std::int32_t IndModule = -1;  // the module whose lines define it
  // For a PUBLIC name, the module that defines it (-1 when none does).
  std::int32_t IndModuleDefinition = -1;
  // Taken from the symbol table at the end of the run; a refused
  // redefinition keeps the value it was given.
  std::int32_t Valeur = 0;
  std::int32_t Taille = 0;
  // Where it lies as the messages give it: the file the run read (-1 for
  // none, as the _END_ and _ORG_ of the run) and its 1-based line. A label
  // of a macro expansion or structure instance lies at the calling line.
  std::int32_t IndFichier = -1;
  std::int32_t Ligne = 0;
  // For a label of an expansion or instance: the macro's or structure's
  // name (without its module).
  TGenreCorps GenreCorps = TGenreCorps::Aucun;
  std::int32_t IndNomCorps = -1;
  // The symbol table refused it (already defined).
  bool Refusee = false;
};

// One use of a name in an operand or expression, as pass 2 evaluated it, and
// one use of a macro or structure by a call or instance line.
struct TUsage {
  std::int32_t IndNom = -1;        // as written, upper-cased
  std::int32_t IndNomResolu = -1;  // the symbol table's name found, -1 when undefined
  std::int32_t IndFichier = -1;
  std::int32_t Ligne = 0;
  // 1-based column of its first character in that line; 0 in a macro
  // expansion or structure instance, whose text is not the line's.
  std::int32_t Colonne = 0;
};

// A file named by an INCLUDE or USE line, as the run found it.
struct TInclusion {
  std::int32_t IndFichier = -1;  // of the INCLUDE or USE line
  std::int32_t Ligne = 0;
  std::int32_t IndCible = -1;  // the path opened, in Fichiers
  bool Module = false;         // USE (else INCLUDE)
};

// Numbers for texts: each text once, in the order first entered.
class TNumerotation {
 public:
  std::int32_t Numero(const std::string& texte) {
    auto [it, nouveau] = numeros_.try_emplace(texte, static_cast<std::int32_t>(Textes.size()));
    if (nouveau) Textes.push_back(texte);
    return it->second;
  }
  // The number of a text entered, or -1.
  std::int32_t Trouve(const std::string& texte) const {
    auto it = numeros_.find(texte);
    return it == numeros_.end() ? -1 : it->second;
  }
  const std::string& operator[](std::int32_t i) const {
    static const std::string vide;
    return i < 0 ? vide : Textes[static_cast<std::size_t>(i)];
  }
  void Vide() {
    std::vector<std::string>().swap(Textes);
    std::unordered_map<std::string, std::int32_t>().swap(numeros_);
  }
  std::vector<std::string> Textes;

 private:
  std::unordered_map<std::string, std::int32_t> numeros_;
};

struct TReferences {
  std::vector<TDefinition> Definitions;
  std::vector<TUsage> Usages;
  std::vector<TInclusion> Inclusions;
  TNumerotation Fichiers;  // paths as LieuSource::Chemin gives them
  TNumerotation Noms;      // names and modules, upper-cased

  void Vide() {
    std::vector<TDefinition>().swap(Definitions);
    std::vector<TUsage>().swap(Usages);
    std::vector<TInclusion>().swap(Inclusions);
    Fichiers.Vide();
    Noms.Vide();
  }
};

}  // namespace korv

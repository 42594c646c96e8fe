// The map from the bytes of an assembly to the statements that wrote them:
// made by pass 2 when the owner asks for it (TContexteAsm::GenCarte), for the
// simulator to show the source of the code it runs.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace korv {

// What a statement's line is a line of, besides its file.
enum class TGenreCorps : std::uint8_t {
  Aucun,      // a line of the file itself
  Macro,      // a line of a macro expansion
  Structure,  // a line of a structure instance
};

// One statement that wrote bytes (an instruction or data), in the order pass
// 2 met them. File paths and names are numbers in the tables of TCarte.
struct TEnonceCarte {
  std::int32_t IndImage = 0;  // index in the image of its first byte
  std::int32_t Adresse = 0;   // $ at the statement: AdrOrg + IndImage (not wrapped)
  std::int32_t Longueur = 0;  // bytes written, at least 1
  // Where the statement lies as the messages give it: the file the run read
  // (-1 for none) and its 1-based line there. A line of a macro expansion or
  // structure instance lies at the line of the file that called it, through
  // nested calls.
  std::int32_t IndFichier = -1;
  std::int32_t Ligne = 0;
  // For a line of an expansion or instance, the innermost one: the macro's
  // or structure's name (without its module), the file where it was defined
  // and the body's line there. -1 and 0 otherwise.
  TGenreCorps GenreCorps = TGenreCorps::Aucun;
  std::int32_t IndNomCorps = -1;
  std::int32_t IndFichierCorps = -1;
  std::int32_t LigneCorps = 0;
};

struct TCarte {
  std::vector<TEnonceCarte> Enonces;
  std::vector<std::string> Fichiers;  // as LieuSource::Chemin gives them
  std::vector<std::string> Noms;      // of macros and structures

  // The number of a path or a name, entered when new.
  std::int32_t NumeroFichier(const std::string& chemin) { return Numero(Fichiers, numerosFichiers_, chemin); }
  std::int32_t NumeroNom(const std::string& nom) { return Numero(Noms, numerosNoms_, nom); }

  void Vide() {
    std::vector<TEnonceCarte>().swap(Enonces);
    Fichiers.clear();
    Noms.clear();
    numerosFichiers_.clear();
    numerosNoms_.clear();
  }

 private:
  static std::int32_t Numero(std::vector<std::string>& table,
                             std::unordered_map<std::string, std::int32_t>& numeros,
                             const std::string& texte) {
    auto [it, nouveau] = numeros.try_emplace(texte, static_cast<std::int32_t>(table.size()));
    if (nouveau) table.push_back(texte);
    return it->second;
  }
  std::unordered_map<std::string, std::int32_t> numerosFichiers_;
  std::unordered_map<std::string, std::int32_t> numerosNoms_;
};

}  // namespace korv

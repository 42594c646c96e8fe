#include "socle/texte_fichier.h"

#include <algorithm>
#include <new>

#include "socle/fichiers.h"

namespace korv {

void TexteFichier::Agrandit(std::size_t n) {
  const std::size_t capacite = std::max({capacite_ * 2, taille_ + n, std::size_t{4096}});
  auto* donnees = static_cast<char*>(std::realloc(donnees_.get(), capacite));
  if (!donnees) throw std::bad_alloc();
  donnees_.release();
  donnees_.reset(donnees);
  capacite_ = capacite;
}

void TexteFichier::AjouteConverti(std::string_view utf8) {
  std::string converti;
  AjouteCp1252(converti, utf8);
  Place(converti.size());
  std::memcpy(donnees_.get() + taille_, converti.data(), converti.size());
  taille_ += converti.size();
}

std::vector<std::string> TexteFichier::Lignes() const {
  std::vector<std::string> lignes;
  const std::string_view octets = Octets();
  for (std::size_t debut = 0, fin; (fin = octets.find("\r\n", debut)) != std::string_view::npos;
       debut = fin + 2)
    lignes.push_back(Cp1252VersUtf8(octets.substr(debut, fin - debut)));
  return lignes;
}

}  // namespace korv

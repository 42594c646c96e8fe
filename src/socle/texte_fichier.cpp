#include "socle/texte_fichier.h"

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <new>

#include "socle/fichiers.h"
#include "socle/systeme_fichiers.h"

namespace korv {

namespace {

// Asks the system to back the whole pages within [debut, debut + n) now. A
// system that cannot leaves them to be backed on first write, as always.
void PrepareMemoire(char* debut, std::size_t n) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto a = (reinterpret_cast<std::uintptr_t>(debut) + page - 1) & ~(page - 1);
  const auto b = (reinterpret_cast<std::uintptr_t>(debut) + n) & ~(page - 1);
  if (b > a) madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE);
#else
  (void)debut, (void)n;
#endif
}

}  // namespace

void TexteFichier::Prepare(std::size_t n) {
  if (capacite_ - taille_ < n) Agrandit(n);
  // The system makes a run of pages ready in one call: page by page, each
  // first write would stop the program once.
  constexpr std::size_t Bloc = std::size_t{256} << 10;
  const std::size_t prete = std::min(capacite_, std::max(taille_ + n, prete_ + Bloc));
  PrepareMemoire(donnees_.get() + prete_, prete - prete_);
  prete_ = prete;
}

void TexteFichier::Agrandit(std::size_t n) {
  const std::size_t capacite = std::max({capacite_ * 2, taille_ + n, std::size_t{4096}});
  auto* donnees = static_cast<char*>(std::realloc(donnees_.get(), capacite));
  if (!donnees) throw std::bad_alloc();
  if (donnees != donnees_.get()) prete_ = std::min(prete_, taille_);
  donnees_.release();
  donnees_.reset(donnees);
  capacite_ = capacite;
}

void TexteFichier::Deverse() {
  fichier_->Ajoute(Octets());
  taille_ = 0;
}

void TexteFichier::TermineDans(IFichierEnEcriture& fichier, const std::string& chemin) const {
  fichier.Ajoute(Octets());
  std::string raison;
  if (!fichier.Termine(raison))
    throw ErreurFichier("Impossible d'écrire le fichier " + chemin + " : " + raison);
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

/*
 * Reads reach the file system beneath once a named pipe is ruled out, while both kinds of write
 * get a writer that discards its bytes and never opens the path.
 */
#include "socle/systeme_fichiers_sans_ecriture.h"

#include <sys/stat.h>

namespace korv {

namespace {

class FichierIgnore : public IFichierEnEcriture {
 public:
  void Ajoute(std::string_view) override {}
  const std::string& Echec() const override { return aucun_; }
  bool Termine(std::string&) override { return true; }

 private:
  std::string aucun_;
};

}  // namespace

void SystemeFichiersSansEcriture::LitDans(const std::string& chemin, std::string& octets) {
  struct stat st;
  // The disk's Nature answers Fichier for a pipe too, so the mode tells them apart, before an open
  // that would block without a writer.
  if (dessous_.Nature(chemin) == NatureFichier::Fichier && ::stat(chemin.c_str(), &st) == 0 &&
      S_ISFIFO(st.st_mode))
    throw ErreurFichier("Impossible de lire le fichier " + chemin + " : tube nommé, non lu ici");
  dessous_.LitDans(chemin, octets);
}

std::unique_ptr<IFichierEnEcriture> SystemeFichiersSansEcriture::CommenceEcriture(const std::string&) {
  return std::make_unique<FichierIgnore>();
}

std::unique_ptr<IFichierEnEcriture> SystemeFichiersSansEcriture::CommenceEcritureAuFil(
    const std::string&) {
  return std::make_unique<FichierIgnore>();
}

}  // namespace korv

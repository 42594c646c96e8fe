#include "sorties/listing.h"

#include <algorithm>
#include <cstdio>

#include "socle/fichiers.h"
#include "socle/hexa.h"

namespace korv {

const char* const LigneEtoiles = "************************************************************";

namespace {

std::string Hexa4(std::int32_t v) {
  std::string s = Hexa(static_cast<std::uint32_t>(v), 4);
  s.push_back('H');
  return s;
}

std::size_t Longueur(const std::string& s) {
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string Complete(std::string s, std::size_t largeur) {
  std::size_t n = Longueur(s);
  if (n < largeur) s.append(largeur - n, ' ');
  return s;
}

int Rang(unsigned char c) {
  if (c == '.') return 1;
  if (c == '_') return 2;
  if (c >= '0' && c <= '9') return 3 + (c - '0');
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
  if (c >= 'A' && c <= 'Z') return 13 + (c - 'A');
  return 100 + c;
}

void Entete(TContexteAsm& ctx, const std::string& titre) {
  ctx.Listing.emplace_back();
  ctx.Listing.emplace_back(LigneEtoiles);
  ctx.Listing.push_back(DateHeureTexte(ctx.Horloge.Maintenant()) + titre);
  ctx.Listing.emplace_back(LigneEtoiles);
  ctx.Listing.emplace_back();
}

// Lays out symbol entries by columns: count per line from the formula, one
// per line when the formula gives none.
template <class Nom>
void ColonnesSymboles(TContexteAsm& ctx, const std::vector<ListeEtiquettes::Entree>& entrees,
                      int marge, const char* apres, Nom nom) {
  std::size_t l = 0;
  for (const auto& x : entrees) l = std::max(l, Longueur(nom(x)));
  std::size_t n = std::max<std::size_t>(1, 60 / (l + static_cast<std::size_t>(marge)));
  std::string ligne;
  std::size_t k = 0;
  for (const auto& x : entrees) {
    ligne += Hexa4(x.Rec.Valeur) + " " + MarqueEtiq(x.Rec.Genre, x.Rec.Publique, x.Rec.Utilisee) +
             " " + Complete(nom(x), l + 4) + apres;
    if (++k % n == 0) {
      ctx.Listing.push_back(std::move(ligne));
      ligne.clear();
    }
  }
  if (k % n != 0) ctx.Listing.push_back(std::move(ligne));
}

}  // namespace

std::string DateHeureTexte(const DateHeure& d) {
  char tampon[64];
  std::snprintf(tampon, sizeof tampon, "%02d/%02d/%04d %02d:%02d:%02d", d.Jour, d.Mois, d.Annee,
                d.Heure, d.Minute, d.Seconde);
  return tampon;
}

std::string MarqueEtiq(std::uint8_t genre, std::uint8_t publique, std::uint8_t utilisee) {
  static const char* const Lettres[] = {"L", "M", "S", "C"};
  bool special = genre >= GenreLocale && genre <= GenreChamp;
  if (publique && utilisee) return special ? std::string("P") + Lettres[genre - 4] : " P";
  if (!special || (!publique && !utilisee)) return "  ";
  std::string lettre = Lettres[genre - 4];
  if (!publique) lettre[0] = static_cast<char>(lettre[0] + 32);
  return " " + lettre;
}

std::string NomCourt(const std::string& nom) {
  std::string r = nom;
  for (auto p = r.find(':'); p != std::string::npos; p = r.find(':')) r = r.substr(p + 1, 255);
  return r;
}

std::string_view CleEtiq(const std::string& nom) {
  auto p = nom.find(':');
  return std::string_view(nom).substr(p == std::string::npos ? 0 : p + 1, 255);
}

bool CompareEtiq(const std::string& nom1, const std::string& nom2) {
  return CleEtiq(nom1) < CleEtiq(nom2);
}

bool CompareNomsModule(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int ra = Rang(static_cast<unsigned char>(a[i])), rb = Rang(static_cast<unsigned char>(b[i]));
    if (ra != rb) return ra < rb;
  }
  return a.size() < b.size();
}

void EnteteModule(TContexteAsm& ctx, const std::string& nomFichier) {
  ctx.Listing.emplace_back(LigneEtoiles);
  ctx.Listing.push_back(DateHeureTexte(ctx.Horloge.Maintenant()) + " - Assemblage du module " +
                        nomFichier);
  ctx.Listing.emplace_back(LigneEtoiles);
  ctx.Listing.emplace_back();
}

void SymbolesModule(TContexteAsm& ctx, const std::string& nomFichier) {
  if (!ctx.GenListing || !ctx.EtiqModule) return;
  Entete(ctx, " - Symboles du module " + nomFichier);
  auto& liste = *ctx.EtiqModule;
  liste.RenommeTout(NomCourt);
  // The order of CompareNomsModule, by rank strings computed once per name.
  liste.TrieParCle([](const std::string& nom) {
    std::u16string cle;
    for (char c : nom) cle.push_back(static_cast<char16_t>(Rang(static_cast<unsigned char>(c))));
    return cle;
  });
  ColonnesSymboles(ctx, liste.Entrees(), 12, "  ",
                   [](const ListeEtiquettes::Entree& x) -> const std::string& { return x.Nom; });
  ctx.Listing.emplace_back();
}

void SymbolesProjet(TContexteAsm& ctx) {
  Entete(ctx, " - Symboles du projet");
  ColonnesSymboles(ctx, ctx.Etiq.Entrees(), 16, "    ",
                   [](const ListeEtiquettes::Entree& x) { return NomCourt(x.Nom); });
}

void InfosProjet(TContexteAsm& ctx) {
  Entete(ctx, " - Informations générales du projet");
  ctx.Listing.push_back("Lignes assemblées : " + std::to_string(ctx.CptLig));
  ctx.Listing.push_back("Octets générés : " + std::to_string(ctx.IndCode));
  ctx.Listing.push_back("Erreurs : " + std::to_string(ctx.CptErr));
}

}  // namespace korv

// The extension's settings read into one plain object, each checked, so that
// a wrong value gives a French warning and its default instead of an error
// further on. `lire(cle)` returns the raw value of korvasm.<cle>.
"use strict";

const Defauts = {
  "programmes.korvasm": "",
  "programmes.serveur": "",
  "programmes.adaptateur": "",
  "serveur.actif": true,
  projet: "",
};

function LitReglages(lire) {
  const avertissements = [];
  const valeur = (cle) => {
    const v = lire(cle);
    const attendu = typeof Defauts[cle];
    if (v === undefined || v === null) return Defauts[cle];
    if (typeof v !== attendu) {
      avertissements.push(`Le réglage korvasm.${cle} doit être ${attendu === "boolean" ? "vrai ou faux" : "un texte"} : sa valeur par défaut est prise.`);
      return Defauts[cle];
    }
    return attendu === "string" ? v.trim() : v;
  };
  const reglages = {
    programmes: {
      korvasm: valeur("programmes.korvasm"),
      serveur: valeur("programmes.serveur"),
      adaptateur: valeur("programmes.adaptateur"),
    },
    serveurActif: valeur("serveur.actif"),
    projet: valeur("projet"),
  };
  if (reglages.projet && !/\.prj$/i.test(reglages.projet)) {
    avertissements.push(`Le réglage korvasm.projet doit nommer un fichier .prj : « ${reglages.projet} » n'est pas pris.`);
    reglages.projet = "";
  }
  return { reglages, avertissements };
}

// The settings whose change needs the language server started again.
function ChangementPourLeServeur(changement) {
  return ["korvasm.programmes.serveur", "korvasm.serveur.actif", "korvasm.projet"].some((c) => changement(c));
}

module.exports = { LitReglages, ChangementPourLeServeur, Defauts };

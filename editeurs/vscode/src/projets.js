// Reading .prj files just enough to tie a source file to its projects: the
// debugger and the assembly task start from the project of the file being
// edited. Paths in a project are relative to its folder (the task and the
// debugger run there) and may be written with \ or /.
"use strict";
const path = require("node:path");

// The lines of a section: from its header to an empty line or the next one.
function Section(lignes, entete) {
  const i = lignes.indexOf(entete);
  if (i < 0) return [];
  const section = [];
  for (let j = i + 1; j < lignes.length && lignes[j] !== "" && !lignes[j].startsWith("["); j++) {
    section.push(lignes[j]);
  }
  return section;
}

function Chemin(texte) {
  return texte.trim().replace(/\\/g, "/");
}

// The sources and the two search paths of a project, from its text.
function LitProjet(texte) {
  const lignes = texte.replace(/^\uFEFF/, "").split(/\r\n|\n|\r/);
  const sources = Section(lignes, "[Sources]").map(Chemin).filter(Boolean);
  const chemins = { Sources: [], Inclus: [] };
  for (const ligne of Section(lignes, "[Chemins]")) {
    const egal = ligne.indexOf("=");
    if (egal < 0) continue;
    const cle = ligne.slice(0, egal).trim();
    if (cle in chemins) chemins[cle] = ligne.slice(egal + 1).split(";").map(Chemin).filter(Boolean);
  }
  return { sources, cheminSources: chemins.Sources, cheminInclus: chemins.Inclus };
}

function Compare(a, b, plateforme) {
  return plateforme === "win32" ? a.toLowerCase() === b.toLowerCase() : a === b;
}

// Whether `fichier` (absolute) belongs to the project `projet` ({ chemin,
// texte }): one of its sources, or a file in one of its search folders.
function AppartientAuProjet(fichier, projet, plateforme = process.platform) {
  const p = plateforme === "win32" ? path.win32 : path.posix;
  const dossier = p.dirname(projet.chemin);
  const { sources, cheminSources, cheminInclus } = LitProjet(projet.texte);
  const absolu = (c) => p.resolve(dossier, c);
  if (sources.some((s) => Compare(absolu(s), p.resolve(fichier), plateforme))) return true;
  const dossierFichier = p.dirname(p.resolve(fichier));
  return [...cheminSources, ...cheminInclus].some((d) => Compare(absolu(d), dossierFichier, plateforme));
}

// The projects to offer for a file: those it belongs to; for a file in none
// (or no file), every project when there is only one, else all of them for
// the user to choose from.
function ProjetsPour(fichier, projets, plateforme = process.platform) {
  if (fichier) {
    const siens = projets.filter((pr) => AppartientAuProjet(fichier, pr, plateforme));
    if (siens.length) return siens;
  }
  return projets;
}

module.exports = { LitProjet, AppartientAuProjet, ProjetsPour };

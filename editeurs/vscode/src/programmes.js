// How the extension finds korvasm, korvasm-lsp and korvasm-dap: the path a
// setting gives, else the program of that name on the PATH. Plain module,
// without the vscode module, so that node's tests run it.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const os = require("node:os");

// The programs, by the key of their setting under korvasm.programmes.
const Programmes = {
  korvasm: "korvasm",
  serveur: "korvasm-lsp",
  adaptateur: "korvasm-dap",
};

function EstExecutable(fichier, plateforme) {
  try {
    if (!fs.statSync(fichier).isFile()) return false;
    if (plateforme !== "win32") fs.accessSync(fichier, fs.constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

// The file names a Windows command name stands for: itself when it has an
// extension of PATHEXT, else itself followed by each of them.
function NomsPossibles(nom, plateforme, variables) {
  if (plateforme !== "win32") return [nom];
  const extensions = (variables.PATHEXT || ".COM;.EXE;.BAT;.CMD").split(";").filter(Boolean);
  const ext = path.win32.extname(nom).toUpperCase();
  if (ext && extensions.some((e) => e.toUpperCase() === ext)) return [nom];
  return extensions.map((e) => nom + e.toLowerCase());
}

// The folders of PATH in order. An empty entry (the current folder on POSIX)
// is skipped: a workspace must not be able to put a program of its own in
// the place of the one installed.
function DossiersDuPath(plateforme, variables) {
  const texte = plateforme === "win32" ? (variables.Path ?? variables.PATH ?? "") : (variables.PATH ?? "");
  const separateur = plateforme === "win32" ? ";" : ":";
  return texte.split(separateur).map((d) => d.trim().replace(/^"(.*)"$/, "$1")).filter(Boolean);
}

// Finds a program. `cle` is its key in Programmes; `reglage` the text of its
// setting (empty: the PATH); `contexte` gives the platform, the environment,
// the workspace folder relative settings start from, and the test of a file
// (all defaulting to this process's).
// Returns { chemin } or { erreur } with a French message.
function TrouveProgramme(cle, reglage, contexte = {}) {
  const plateforme = contexte.plateforme ?? process.platform;
  const variables = contexte.variables ?? process.env;
  const existe = contexte.existe ?? ((f) => EstExecutable(f, plateforme));
  const p = plateforme === "win32" ? path.win32 : path.posix;
  const nomDefaut = Programmes[cle];
  if (!nomDefaut) throw new Error(`programme inconnu : ${cle}`);
  const cleReglage = `korvasm.programmes.${cle}`;

  const dansLePath = (nom) => {
    for (const dossier of DossiersDuPath(plateforme, variables)) {
      for (const n of NomsPossibles(nom, plateforme, variables)) {
        const f = p.join(dossier, n);
        if (existe(f)) return f;
      }
    }
    return null;
  };

  let texte = (reglage ?? "").trim();
  if (!texte) {
    const chemin = dansLePath(nomDefaut);
    if (chemin) return { chemin };
    return { erreur: `${nomDefaut} est introuvable dans le PATH : installez korvasm ou donnez son chemin dans le réglage ${cleReglage}.` };
  }
  const maison = variables.HOME || variables.USERPROFILE || os.homedir();
  if (texte === "~" || texte.startsWith("~/") || (plateforme === "win32" && texte.startsWith("~\\"))) {
    texte = p.join(maison, texte.slice(1));
  }
  const aUnDossier = plateforme === "win32" ? /[\\/]/.test(texte) : texte.includes("/");
  let chemin = null;
  if (!aUnDossier) {
    chemin = dansLePath(texte);
  } else {
    const base = p.isAbsolute(texte) ? texte : contexte.dossierTravail ? p.resolve(contexte.dossierTravail, texte) : null;
    if (base) chemin = NomsPossibles(base, plateforme, variables).find((f) => existe(f)) ?? null;
  }
  if (chemin) return { chemin };
  return { erreur: `Le programme « ${reglage.trim()} » du réglage ${cleReglage} est introuvable.` };
}

module.exports = { Programmes, TrouveProgramme, DossiersDuPath, NomsPossibles };

// The extension: starts korvasm-lsp for the sources, korvasm-dap for the
// debugger type korvasm, and offers an assembly task per project. What does
// not need VS Code lives in the plain modules beside this one.
"use strict";
const vscode = require("vscode");
const path = require("node:path");
const { LanguageClient, TransportKind } = require("vscode-languageclient/node");
const { TrouveProgramme } = require("./programmes");
const { LitReglages, ChangementPourLeServeur } = require("./reglages");
const { ProjetsPour } = require("./projets");
const { ConfigurationPour, CompleteConfiguration } = require("./lancement");
const { TacheAssemblage } = require("./taches");

let client = null;
let sortie = null;
const dejaDits = new Set();  // the warnings about settings already written

function Reglages() {
  const config = vscode.workspace.getConfiguration("korvasm");
  const { reglages, avertissements } = LitReglages((cle) => config.get(cle));
  for (const a of avertissements) {
    if (!dejaDits.has(a)) sortie.appendLine(a);
    dejaDits.add(a);
  }
  if (!vscode.workspace.isTrusted) reglages.projet = "";
  return reglages;
}

function DossierTravail() {
  const dossiers = vscode.workspace.workspaceFolders;
  return dossiers && dossiers.length ? dossiers[0].uri.fsPath : undefined;
}

// The path of a program, or undefined after telling the user what is missing.
function Programme(cle) {
  const r = TrouveProgramme(cle, Reglages().programmes[cle], { dossierTravail: DossierTravail() });
  if (r.chemin) return r.chemin;
  sortie.appendLine(r.erreur);
  vscode.window.showErrorMessage(r.erreur, "Ouvrir les réglages").then((choix) => {
    if (choix) vscode.commands.executeCommand("workbench.action.openSettings", `korvasm.programmes.${cle}`);
  });
  return undefined;
}

function ProjetAbsolu(projet) {
  if (!projet) return "";
  return path.isAbsolute(projet) ? projet : path.resolve(DossierTravail() ?? "", projet);
}

async function DemarreServeur() {
  const reglages = Reglages();
  if (!reglages.serveurActif) return;
  const commande = Programme("serveur");
  if (!commande) return;
  const executable = { command: commande, args: [], transport: TransportKind.stdio };
  client = new LanguageClient("korvasm", "korvasm-lsp", { run: executable, debug: executable }, {
    documentSelector: [
      // The server reads files only: an untitled document has no project.
      { scheme: "file", language: "korvasm" },
      // Test files: their diagnostics and a lens that runs each case.
      { scheme: "file", language: "korvasm-essais" },
    ],
    initializationOptions: reglages.projet ? { projet: ProjetAbsolu(reglages.projet) } : {},
    synchronize: { fileEvents: vscode.workspace.createFileSystemWatcher("**/*.{prj,asm,inc,sim,essais}") },
    outputChannel: sortie,
  });
  try {
    await client.start();
  } catch (e) {
    sortie.appendLine(`korvasm-lsp n'a pas démarré : ${e.message ?? e}`);
    client = null;
  }
}

async function ArreteServeur() {
  const c = client;
  client = null;
  if (c) await c.stop().catch(() => {});
}

// The .prj files of the workspace with their texts.
async function Projets() {
  const uris = await vscode.workspace.findFiles("**/*.prj", "**/node_modules/**", 200);
  const projets = [];
  for (const uri of uris) {
    try {
      const octets = await vscode.workspace.fs.readFile(uri);
      projets.push({ chemin: uri.fsPath, texte: new TextDecoder("utf-8").decode(octets) });
    } catch {
      // A project that cannot be read is not offered.
    }
  }
  return projets.sort((a, b) => a.chemin.localeCompare(b.chemin));
}

async function ProjetsDuFichierActif() {
  const editeur = vscode.window.activeTextEditor;
  const fichier = editeur && editeur.document.uri.scheme === "file" ? editeur.document.uri.fsPath : null;
  return ProjetsPour(fichier, await Projets()).map((p) => p.chemin);
}

const FournisseurLancement = {
  async provideDebugConfigurations(dossier) {
    const projets = (await Projets()).map((p) => p.chemin);
    const base = dossier ? dossier.uri.fsPath : DossierTravail();
    if (!projets.length) return [ConfigurationPour(path.join(base ?? "", "projet.prj"), base)];
    return projets.map((p) => ConfigurationPour(p, base));
  },
  async resolveDebugConfiguration(_dossier, configuration) {
    const reglage = Reglages().projet;
    let r = CompleteConfiguration(configuration, {
      projets: await ProjetsDuFichierActif(),
      reglage: reglage ? ProjetAbsolu(reglage) : "",
    });
    if (r.choix) {
      const choisi = await vscode.window.showQuickPick(r.choix, { placeHolder: "Le projet à déboguer" });
      if (!choisi) return undefined;
      r = { configuration: { ...r.configuration, program: choisi } };
    }
    if (r.erreur) {
      vscode.window.showErrorMessage(r.erreur);
      return undefined;
    }
    return r.configuration;
  },
};

const FabriqueAdaptateur = {
  createDebugAdapterDescriptor() {
    const commande = Programme("adaptateur");
    if (!commande) return undefined;
    return new vscode.DebugAdapterExecutable(commande, []);
  },
};

// korvasm for the tasks: the one found, else its bare name, for the terminal
// to say what is missing when the task runs (listing the tasks says nothing).
function CommandeKorvasm() {
  return TrouveProgramme("korvasm", Reglages().programmes.korvasm, { dossierTravail: DossierTravail() }).chemin ?? "korvasm";
}

function Tache(projet, dossier, definition, commande = CommandeKorvasm()) {
  const t = TacheAssemblage(projet, commande);
  const tache = new vscode.Task(definition, dossier ?? vscode.TaskScope.Workspace, t.nom, "korvasm",
    new vscode.ProcessExecution(t.commande, t.arguments, { cwd: t.dossier }), ["$korvasm"]);
  tache.group = vscode.TaskGroup.Build;
  return tache;
}

const FournisseurTaches = {
  async provideTasks() {
    const taches = [];
    const commande = CommandeKorvasm();
    for (const { chemin } of await Projets()) {
      const dossier = vscode.workspace.getWorkspaceFolder(vscode.Uri.file(chemin));
      const relatif = dossier ? path.relative(dossier.uri.fsPath, chemin) : chemin;
      taches.push(Tache(chemin, dossier, { type: "korvasm", projet: relatif.split(path.sep).join("/") }, commande));
    }
    return taches;
  },
  resolveTask(tache) {
    const projet = tache.definition.projet;
    if (typeof projet !== "string" || !projet) return undefined;
    const dossier = typeof tache.scope === "object" ? tache.scope : undefined;
    const base = dossier ? dossier.uri.fsPath : DossierTravail() ?? "";
    return Tache(path.resolve(base, projet), dossier, tache.definition);
  },
};

async function activate(contexte) {
  sortie = vscode.window.createOutputChannel("korvasm");
  contexte.subscriptions.push(
    sortie,
    vscode.debug.registerDebugConfigurationProvider("korvasm", FournisseurLancement),
    vscode.debug.registerDebugConfigurationProvider("korvasm", FournisseurLancement,
      vscode.DebugConfigurationProviderTriggerKind.Dynamic),
    vscode.debug.registerDebugAdapterDescriptorFactory("korvasm", FabriqueAdaptateur),
    vscode.tasks.registerTaskProvider("korvasm", FournisseurTaches),
    vscode.commands.registerCommand("korvasm.redemarreServeur", async () => {
      await ArreteServeur();
      await DemarreServeur();
    }),
    vscode.workspace.onDidChangeConfiguration(async (e) => {
      if (!ChangementPourLeServeur((c) => e.affectsConfiguration(c))) return;
      await ArreteServeur();
      await DemarreServeur();
    }),
    vscode.workspace.onDidGrantWorkspaceTrust(async () => {
      await ArreteServeur();
      await DemarreServeur();
    }),
  );
  await DemarreServeur();
}

function deactivate() {
  return ArreteServeur();
}

module.exports = { activate, deactivate };

/*
 * Livre Web : variables du lecteur, lues par les pages de ce livre.
 * Ce fichier est produit lors de l'installation du livre Web.
 * Copyright (c) Lirado. Toute reproduction ou modification de ce fichier,
 * sans l'accord de son auteur, est interdite.
 */


var AuthorUser = "auteur-7";
var AuthorSKU = "ENCYCLO-2026-FR";
var AuthorPartner = "P-0042";
var ReaderUser = "@ReaderUser@";
var ReaderAutorunCount = @ReaderAutorunCount@;
var ReaderSKU = "";
var ReaderPartner = "";
var WebBookID = "ENCYCLO-JARDIN";

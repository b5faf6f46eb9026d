// The program's overlay stores: the main overlay with every text and definition the user
// sees. The program installs its store at start; tests install one built from lines.
#pragma once

#include "base/text_store.h"

// The installed main overlay store. Before anything is installed this is a store without a
// source: every lookup in it is the fatal "not found" fault.
TextStore& CurrentTextStore();

// Installs the main store; the caller keeps ownership and uninstalls it (nullptr) before
// destroying it.
void InstallTextStore(TextStore* store);

// The caption of every message the user can act on: line 0 of GI_Sys_AppTitle.
std::string AppTitle();

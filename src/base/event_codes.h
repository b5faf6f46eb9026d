// Event codes of the user-interface objects (sent, posted or asked through EventManager) and the
// repaint flag bits of the cell capsule's repaint callback.
#pragma once

#include <cstdint>

// Event codes.
inline constexpr int32_t kEvGoingAway = 1;        // second: the object that goes away
inline constexpr int32_t kEvPortChanged = 2;      // command states after a port change
inline constexpr int32_t kEvAbout = 3;            // open the About box
inline constexpr int32_t kEvStatusText = 4;       // first: text colour, second: background
inline constexpr int32_t kEvFreeDebugWindow = 5;  // maker debug windows and compare
inline constexpr int32_t kEvEeDebugWindow = 6;
inline constexpr int32_t kEvDebugCompare = 7;
inline constexpr int32_t kEvSetCompareReference = 8;
inline constexpr int32_t kEvCommandStates = 9;        // menus refresh their items
inline constexpr int32_t kEvUnmirror = 10;            // second: label of the host item
inline constexpr int32_t kEvMirror = 11;              // first: MenuModel, second: label, data: name
inline constexpr int32_t kEvAskCurrentCell = 12;      // first: a pop-up menu's root
inline constexpr int32_t kEvRepaintBound = 13;        // every cell with a label
inline constexpr int32_t kEvRepaintCategory = 14;     // second: category
inline constexpr int32_t kEvRepaintLabel = 15;        // second: label
inline constexpr int32_t kEvRepaintIndex = 16;        // second: index
inline constexpr int32_t kEvRepaintIndexUpTo = 17;    // second: index; cells with index <= it
inline constexpr int32_t kEvRepaintIndexFrom = 18;    // second: index; cells with index >= it
inline constexpr int32_t kEvCurrentCellChanged = 19;  // data: the cell key, 12 bytes
inline constexpr int32_t kEvToolbarStates = 20;
inline constexpr int32_t kEvCommitEditors = 21;     // commit editors, close drop-downs
inline constexpr int32_t kEvDebugLine = 22;         // append a line to the free debug window
inline constexpr int32_t kEvWarningCheckDone = 23;  // debug windows refresh
inline constexpr int32_t kEvEeDebugGoTo = 24;       // second: the address to show
inline constexpr int32_t kEvAskTreeCaption = 25;
inline constexpr int32_t kEvSelectTreeNode = 26;        // data: the node's event text
inline constexpr int32_t kEvRebuildChannelSheets = 27;  // prune the tree's channel sheets
inline constexpr int32_t kEvReopenChannelSheet = 28;    // second: toggle the usable view

// Repaint flag bits, each comparing a cell with the requesting cell (category c, label l,
// index i).
inline constexpr uint8_t kRepaintSameCell = 0x01;    // label l and index i
inline constexpr uint8_t kRepaintCategory = 0x02;    // category c
inline constexpr uint8_t kRepaintLabel = 0x04;       // label l
inline constexpr uint8_t kRepaintIndex = 0x08;       // bound, index i
inline constexpr uint8_t kRepaintNeighbours = 0x10;  // bound, category c, index i - 1 .. i + 1
inline constexpr uint8_t kRepaintBound = 0x20;       // every bound cell
inline constexpr uint8_t kRepaintIndexFrom = 0x40;   // bound, index >= i
inline constexpr uint8_t kRepaintIndexUpTo = 0x80;   // bound, index <= i

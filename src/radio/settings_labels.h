// The label groups of the settings sheets, the warning checks and the clone information, as
// the label table (radio/label_dispatch.h) registers them. Each group lives in a file of its
// own; the settings groups build on radio/setting_cells.h.
#pragma once

#include "radio/label_dispatch.h"

void RegisterDscSettingLabels(LabelTable& table);     // DSC settings, alarms and call table
void RegisterCommonSettingLabels(LabelTable& table);  // common settings
void RegisterConfigSettingLabels(LabelTable& table);  // radio set and configuration
void RegisterSoftKeyLabels(LabelTable& table);        // soft keys and their list's marks
void RegisterAtisSettingLabels(LabelTable& table);    // ATIS settings
void RegisterMakerSettingLabels(LabelTable& table);   // factory settings
void RegisterCheckLabels(LabelTable& table);          // whole-table checks of the warning list
void RegisterCloneInfoLabels(LabelTable& table);      // the radio's clone information
void RegisterOverviewLabels(LabelTable& table);       // the overview page of the tree's root

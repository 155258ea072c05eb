// The forms the harness shows, each built with the IFR builder: every kind of
// statement, long texts, long menus, the front page, values that match no
// option, identical rows, checks, damaged opcodes. Their strings are one
// package in English and French.
#pragma once

#include "platform/hii/ifr_builder.h"
#include "platform/hii/string_package.h"
#include "tests/images/lantern_harness/display_form.h"

constexpr EFI_FORM_ID SCENARIO_FORM_ID = 1;
constexpr UINTN MAX_SCENARIO_VALUES = 16;

struct SCENARIO {
  IFR_BUILDER Ifr;
  QUESTION_VALUE Values[MAX_SCENARIO_VALUES];
  UINTN ValueCount;
};

// Builds the scenario called Name into Scenario; false when there is none.
bool BuildScenario(const CHAR16* Name, SCENARIO* Scenario);

// The strings every scenario uses: English and French tables for
// AddStringPackages, and the ids the harness itself needs.
extern const HII_STRING_TABLE SCENARIO_STRING_TABLES[2];
constexpr EFI_STRING_ID STRING_POPUP_MESSAGE = 43;
constexpr EFI_STRING_ID STRING_POPUP_LONG = 44;
constexpr EFI_STRING_ID STRING_LONG_TEXT = 30;
constexpr EFI_STRING_ID STRING_MISSING = 0x7FFF;

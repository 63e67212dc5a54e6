// Ids of the control tests' own dialog templates (test_templates.cpp).
#pragma once

#include "api/user.h"
#include "user/dialog_template.h"

constexpr int TEST_DIALOG = 900;
constexpr int TEST_DIALOG_DEFAULT = 901;

constexpr int TEST_FIRST_EDIT = 100;
constexpr int TEST_LABEL = 101;
constexpr int TEST_SECOND_EDIT = 102;
constexpr int TEST_GROUP = 103;
constexpr int TEST_DISABLED_EDIT = 104;
constexpr int TEST_THIRD_EDIT = 105;
constexpr int TEST_BUTTON = 106;

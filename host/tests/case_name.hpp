#pragma once

#include <gtest/gtest.h>

#include <string>

// Names each case of a parameterised suite by its `name` field, so a failure
// says which case (letters, digits and '_' only, unique within the suite).
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& param_info) const {
    return std::string(param_info.param.name);
  }
};

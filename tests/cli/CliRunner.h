// Runs the built pooldesk-cli the way a user's shell would.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct CliOutcome {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// stdout and stderr apart; with mergeErr both in out.
inline CliOutcome RunCli(const std::vector<std::string>& args, bool mergeErr = false) {
  // Test programs run side by side: every call gets a stderr file of its own.
  static int calls = 0;
  const std::string errFile =
      ::testing::TempDir() + "cli_stderr_" + std::to_string(getpid()) + "_" + std::to_string(++calls) + ".txt";
  std::string command = ShellQuote(POOLDESK_CLI);
  for (const auto& a : args) command += " " + ShellQuote(a);
  command += mergeErr ? " 2>&1" : " 2>" + ShellQuote(errFile);
  CliOutcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) outcome.out.append(buf.data(), n);
  const int status = pclose(pipe);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!mergeErr) {
    std::ifstream err(errFile);
    std::stringstream ss;
    ss << err.rdbuf();
    outcome.err = ss.str();
  }
  std::remove(errFile.c_str());
  return outcome;
}

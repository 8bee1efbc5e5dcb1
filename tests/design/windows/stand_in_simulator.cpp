// A Windows program in ngspice's place, for the runner's process control:
// Debian has no ngspice for Windows, and wine starts the Linux one outside
// its process calls, where no job or handle reaches it. Called as ngspice is
// (`-b filter.cir`, in the run's folder), it does what the netlist's first
// line asks:
//   * print     prints "vout = 1.5e+00" and writes out.txt, exits 0
//   * fail      prints an error line, exits 1
//   * quiet     prints nothing to read, exits 0
//   * crash     dies of an access violation
//   * hang      never ends
//   * spawn PATH    starts a copy of itself that hangs and writes its process
//               id to PATH, then hangs too
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

[[noreturn]] void Hang() {
  for (;;) Sleep(1000);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--hang") Hang();
  if (argc != 3 || std::string(argv[1]) != "-b") return 2;
  std::ifstream netlist(argv[2]);
  std::string first;
  std::getline(netlist, first);
  if (first == "* print") {
    std::printf("Circuit: stand-in\nvout = 1.5e+00\nq_sim  =  -2.25e-03 at=1\n");
    std::ofstream("out.txt", std::ios::binary) << "0 1\n1 2\n";
    return 0;
  }
  if (first == "* fail") {
    std::printf("Circuit: stand-in\nError: unknown model nosuchmodel\n");
    return 1;
  }
  if (first == "* quiet") return 0;
  if (first == "* crash") {
    std::fflush(stdout);
    *static_cast<volatile int*>(nullptr) = 1;
  }
  if (first.rfind("* spawn ", 0) == 0) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --hang";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &child))
      return 3;
    std::ofstream(first.substr(8)) << child.dwProcessId;
  }
  Hang();
}

// A second program that opens a device through the port component, for the tests
// of exclusive opening across processes.
//   port_probe PATH try   opens, prints the outcome, exits (0 opened, 2 already open)
//   port_probe PATH hint  opens, prints "opened" or the failure's message and, on the
//                         next line, its hint; exits 0 either way
//   port_probe PATH hold  opens, prints "opened", holds the port until stdin closes
//   port_probe PATH flock opens the device as a program without a lock file does
//                         (open and flock), prints "opened", holds it until stdin closes
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

#include "port/com_port.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) return 64;
  const std::string path = argv[1];
  const std::string mode = argv[2];
  std::string line;
  if (mode == "flock") {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) return 3;
    std::cout << "opened" << std::endl;
    while (std::getline(std::cin, line)) {
    }
    return 0;
  }
  tarsimo::port::TApdComPort port;
  port.SetComNumber(1);
  port.SetDeviceResolver([&](std::uint16_t) -> std::optional<std::string> { return path; });
  if (mode == "hint") {
    try {
      port.SetOpen(true);
      std::cout << "opened";
    } catch (const tarsimo::port::EPortError& e) {
      std::cout << e.what() << "\n" << e.hint();
    }
    std::cout.flush();
    return 0;
  }
  try {
    port.SetOpen(true);
  } catch (const tarsimo::port::EAlreadyOpen& e) {
    std::cout << e.what() << std::endl;
    return 2;
  } catch (const tarsimo::port::EPortError& e) {
    std::cout << e.what() << std::endl;
    return 3;
  }
  std::cout << "opened" << std::endl;
  if (mode == "hold") {
    while (std::getline(std::cin, line)) {
    }
  }
  return 0;
}

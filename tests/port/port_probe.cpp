// A second program that opens a device through the port component, for the tests
// of exclusive opening across processes.
//   port_probe PATH try   opens, prints the outcome, exits (0 opened, 2 already open)
//   port_probe PATH hold  opens, prints "opened", holds the port until stdin closes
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
  tarsimo::port::TApdComPort port;
  port.SetComNumber(1);
  port.SetDeviceResolver([&](std::uint16_t) -> std::optional<std::string> { return path; });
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
    std::string line;
    while (std::getline(std::cin, line)) {
    }
  }
  return 0;
}

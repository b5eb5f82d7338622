#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dos_result.h"
#include "platform/interrupt_vectors.h"

namespace uncool::platform {

// The DOS services of the program itself: version, memory, environment, command tail, messages,
// vectors and termination. Abstract so that the frame runs on a simulated DOS and on the host.
class DosProcess {
 public:
  virtual ~DosProcess() = default;

  // 30h: the major version.
  virtual uint8_t dos_major_version() = 0;
  // 4Ah on the program's own block, in paragraphs from the program segment prefix. A size that
  // cannot be had fails (code 8) with the largest possible size as the value.
  virtual DosResult<uint16_t> resize_memory_block(uint16_t paragraphs) = 0;
  // The environment block (the segment at PSP:2Ch): entries ended by NUL, the list by an empty one.
  virtual std::span<const uint8_t> environment_block() = 0;
  // The command tail's text at PSP:81h, as many bytes as its count byte at PSP:80h says; the
  // carriage return after it is not included.
  virtual std::span<const uint8_t> command_tail() = 0;
  // 09h: writes the text up to its "$" to standard output.
  virtual void write_string(std::string_view dollar_terminated) = 0;
  // 35h and 25h: reads and sets an interrupt vector through DOS.
  virtual InterruptHandler* get_interrupt_vector(uint8_t number) = 0;
  virtual void set_interrupt_vector(uint8_t number, InterruptHandler* handler) = 0;
  // 4Ch: ends the program with a return code. The frame unwinds to its entry point after this
  // call; the platform only records how the program ended.
  virtual void terminate_with_return_code(uint8_t return_code) = 0;
  // 00h, from PSP:80h: ends the program without a return code; recorded like the above.
  virtual void terminate() = 0;
  // PSP:0Ah, the terminate address: where control goes when the system ends the program itself
  // (DOS on a Ctrl-C it acts on, the host on a signal), entered with the exit status in AL. The
  // program may put its own code there; it must give the previous address back before it ends.
  virtual InterruptHandler* terminate_address() = 0;
  virtual void set_terminate_address(InterruptHandler* handler) = 0;
};

}  // namespace uncool::platform

/* Edge coverage for AFL++ from gcc's -fsanitize-coverage=trace-pc: each call
 * hashes the caller's address with the previous one into AFL++'s map. Built
 * without coverage itself. gcc also emits float and double comparison hooks
 * that AFL++'s runtime lacks; they have nothing to report. */
#include <stdint.h>

extern uint8_t* __afl_area_ptr;

static __thread uintptr_t previous;

void __sanitizer_cov_trace_pc(void) {
    uintptr_t pc = (uintptr_t)__builtin_return_address(0);
    pc = (pc >> 4) ^ (pc << 8) ^ (pc >> 17);
    __afl_area_ptr[(pc ^ previous) & 0xFFFF]++;
    previous = pc >> 1;
}

void __sanitizer_cov_trace_cmpf(float a, float b) {
    (void)a;
    (void)b;
}

void __sanitizer_cov_trace_cmpd(double a, double b) {
    (void)a;
    (void)b;
}

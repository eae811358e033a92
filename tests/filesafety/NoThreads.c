/* A process at its limit of threads, for the tests, preloaded (LD_PRELOAD)
 * into a test program: once the test asks, pthread_create answers EAGAIN,
 * as it does where the user's limit of processes is reached, after letting
 * through as many more as the test allows.  The program finds the control
 * through dlsym(RTLD_DEFAULT, ...):
 *   sv_no_threads_refuse(allowed)  from now on lets `allowed` more threads
 *       be made and refuses every one after them; a negative `allowed` lets
 *       every one be made again. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdatomic.h>

typedef int (*Create)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

static atomic_int g_allowed = -1;

void sv_no_threads_refuse(int allowed) { atomic_store(&g_allowed, allowed < 0 ? -1 : allowed); }

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
    static _Atomic(Create) real;
    Create create = atomic_load(&real);
    if (!create) {
        create = (Create)dlsym(RTLD_NEXT, "pthread_create");
        atomic_store(&real, create);
    }
    for (int allowed = atomic_load(&g_allowed); allowed >= 0;) {
        if (allowed == 0) return EAGAIN;
        if (atomic_compare_exchange_weak(&g_allowed, &allowed, allowed - 1)) break;
    }
    return create(thread, attr, start, arg);
}

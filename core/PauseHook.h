#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// A pause a test sets (or clears) on its own thread while a write may be
// calling it on another. Each call runs the pause as it stood when the call
// began: one set or cleared meanwhile never changes under a call running.
template <class... Args> class PauseHook {
public:
    void set(std::function<void(Args...)> pause)
    {
        auto next = pause ? std::make_shared<const std::function<void(Args...)>>(std::move(pause)) : nullptr;
        const std::lock_guard lock(m_mutex);
        m_pause = std::move(next);
    }

    void operator()(Args... args) const
    {
        std::shared_ptr<const std::function<void(Args...)>> pause;
        {
            const std::lock_guard lock(m_mutex);
            pause = m_pause;
        }
        if (pause)
            (*pause)(args...);
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const std::function<void(Args...)>> m_pause;
};

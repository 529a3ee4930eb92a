// An ordered block pool: blocks of work are filled on the calling thread, worked on by N threads in all, and
// handed back on the calling thread in the order they were submitted. It knows nothing of what a block
// holds.
//
// With N threads, N - 1 are workers; the calling thread is the N-th: while it waits for the block at the
// front it works on waiting blocks itself, so that N threads share N cores. At most 2 N blocks are in flight
// (back-pressure), so memory stays bounded whatever the length of the input, and written blocks are kept
// for reuse, so that their buffers are not allocated anew for every block. With one thread everything runs
// on the calling thread, one block at a time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace hte::tools {

template <class Block> class OrderedBlockPool {
public:
    // work(thread, block) runs on any of the threads, thread from 0 to threads - 1, the calling thread being
    // threads - 1; two calls never share a thread index at once. write(block) runs on the calling thread.
    using Work = std::function<void(std::size_t thread, Block& block)>;
    using Write = std::function<void(Block& block)>;

    OrderedBlockPool(std::size_t threads, Work work, Write write)
        : threads_(threads < 1 ? 1 : threads), work_(std::move(work)), write_(std::move(write)) {
        for (std::size_t k = 0; k + 1 < threads_; ++k) {
            workers_.emplace_back([this, k] { WorkerLoop(k); });
        }
    }
    ~OrderedBlockPool() { Finish(); }
    OrderedBlockPool(const OrderedBlockPool&) = delete;
    OrderedBlockPool& operator=(const OrderedBlockPool&) = delete;

    // The block to fill next: the same one until it is submitted; a reused one may hold an earlier block's
    // contents.
    Block& Fill() {
        if (!current_) {
            if (spare_.empty()) {
                current_ = std::make_unique<Slot>();
            } else {
                current_ = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        return current_->Data;
    }

    // Hands over the block from Fill; writes whatever is finished at the front, and waits while too many
    // blocks are in flight.
    void Submit() {
        Fill();
        if (threads_ == 1) {
            work_(0, current_->Data);
            write_(current_->Data); // current_ stays, for the next Fill
            return;
        }
        std::size_t inFlight = 0;
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(current_.get());
            pending_.push_back(std::move(current_));
            inFlight = pending_.size();
        }
        workReady_.notify_one();
        WriteFinished(false);
        if (inFlight >= 2 * threads_) {
            WriteFinished(true);
        }
    }

    // Writes every submitted block, in order, and stops the workers. Nothing may be submitted after it.
    void Finish() {
        while (true) {
            {
                std::lock_guard lock(mutex_);
                if (pending_.empty()) {
                    break;
                }
            }
            WriteFinished(true);
        }
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        workReady_.notify_all();
        for (std::thread& worker : workers_) {
            if (worker.joinable()) {
                worker.join();
            }
        }
    }

private:
    struct Slot {
        Block Data;
        bool Done = false;
    };

    void WorkerLoop(std::size_t thread) {
        while (true) {
            Slot* slot = nullptr;
            {
                std::unique_lock lock(mutex_);
                workReady_.wait(lock, [&] { return stop_ || !queue_.empty(); });
                if (queue_.empty()) {
                    return;
                }
                slot = queue_.front();
                queue_.pop_front();
            }
            work_(thread, slot->Data);
            {
                std::lock_guard lock(mutex_);
                slot->Done = true;
            }
            blockDone_.notify_all();
        }
    }

    // Writes the finished blocks at the front; first waits for the front one when wait is set, working on
    // queued blocks meanwhile.
    void WriteFinished(bool wait) {
        while (true) {
            std::unique_ptr<Slot> front;
            {
                std::unique_lock lock(mutex_);
                if (pending_.empty()) {
                    return;
                }
                if (wait) {
                    WorkUntilFrontDone(lock);
                } else if (!pending_.front()->Done) {
                    return;
                }
                front = std::move(pending_.front());
                pending_.pop_front();
            }
            write_(front->Data);
            front->Done = false;
            spare_.push_back(std::move(front));
            wait = false;
        }
    }

    void WorkUntilFrontDone(std::unique_lock<std::mutex>& lock) {
        while (!pending_.front()->Done) {
            if (queue_.empty()) {
                blockDone_.wait(lock, [&] { return pending_.front()->Done; });
                continue;
            }
            Slot* own = queue_.front();
            queue_.pop_front();
            lock.unlock();
            work_(threads_ - 1, own->Data);
            lock.lock();
            own->Done = true;
        }
    }

    const std::size_t threads_;
    Work work_;
    Write write_;
    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable blockDone_;
    std::deque<Slot*> queue_;                   // submitted, not yet taken by a thread
    std::deque<std::unique_ptr<Slot>> pending_; // submitted, not yet written, in order
    bool stop_ = false;
    std::vector<std::thread> workers_;
    std::unique_ptr<Slot> current_;            // being filled (calling thread only)
    std::vector<std::unique_ptr<Slot>> spare_; // written, for reuse (calling thread only)
};

} // namespace hte::tools

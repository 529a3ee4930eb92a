// An ordered block pool: blocks of work are filled on the calling thread, worked on by N threads in all, and
// written in the order they were submitted. It knows nothing of what a block holds.
//
// With N threads, N - 1 are workers and the calling thread is the N-th. The calling thread fills blocks;
// it works on one itself only when it has nothing better to do: when the limit of blocks in flight is
// reached and the queue still holds at least 2 N - 1 blocks, two for each worker after it takes its own,
// so that the workers stay busy while it works on one even when it is slower than they are; and at the
// end of the input. Any other time it goes straight back to filling, so that the workers never wait for
// input because the only thread that reads is converting. The thread that finishes
// the block at the front writes it, and every finished block after it, while no other thread is writing;
// so the writes run one at a time, in order, on whichever thread is free, and never hold up the filling. The
// blocks it finds finished at the front are written as one run, and flushed together (one system call for a
// run of blocks of rows, where the kernel takes writes to one file one at a time).
//
// At most BlocksInFlightPerThread x N blocks are in flight, submitted and not yet flushed (back-pressure), so
// memory stays bounded whatever the length of the input (four a thread, each a few milliseconds of work: on a
// machine whose cores other work shares, the reading thread, or the thread with the block at the front, may
// lose its core for a few milliseconds, and the others should not run dry meanwhile), and written blocks are
// kept for reuse, so that their buffers are not allocated anew for every block. With one thread everything
// runs on the calling thread, one block at a time.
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

namespace hte::batch {

template <class Block> class OrderedBlockPool {
public:
    // work(thread, block) runs on any of the threads, thread from 0 to threads - 1, the calling thread being
    // threads - 1; two calls never share a thread index at once. write(block) runs on any of the threads,
    // one call at a time, in the order the blocks were submitted; each call happens after the previous
    // one, and after the work on its block, as if on one thread. With one thread both run on the calling
    // thread.
    // flush(), when given, runs after each run of writes, on the thread that wrote them: the blocks given to
    // write since the last flush stay as they are until it returns, so that write may keep views into them
    // and flush write them all at once.
    using Work = std::function<void(std::size_t thread, Block& block)>;
    using Write = std::function<void(Block& block)>;
    using Flush = std::function<void()>;

    OrderedBlockPool(std::size_t threads, Work work, Write write, Flush flush = {})
        : threads_(threads < 1 ? 1 : threads), work_(std::move(work)), write_(std::move(write)),
          flush_(std::move(flush)) {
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
            std::lock_guard lock(mutex_);
            if (spare_.empty()) {
                current_ = std::make_unique<Slot>();
            } else {
                current_ = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        return current_->Data;
    }

    // The bound on blocks in flight, per thread.
    static constexpr std::size_t BlocksInFlightPerThread = 4;

    // Hands over the block from Fill, and returns once fewer than BlocksInFlightPerThread x N blocks are in
    // flight.
    void Submit() {
        Fill();
        if (threads_ == 1) {
            work_(0, current_->Data);
            write_(current_->Data); // current_ stays, for the next Fill
            Flushed();
            return;
        }
        std::unique_lock lock(mutex_);
        queue_.push_back(current_.get());
        pending_.push_back(std::move(current_));
        if (idleWorkers_ > 0) {
            workReady_.notify_one();
        }
        while (pending_.size() >= BlocksInFlightPerThread * threads_) {
            if (queue_.size() + 1 >= 2 * threads_) {
                WorkOnOne(lock);
            } else {
                WaitForAWrite(lock);
            }
        }
    }

    // Writes every submitted block, in order, working on queued blocks meanwhile, and stops the workers.
    // Nothing may be submitted after it.
    void Finish() {
        {
            std::unique_lock lock(mutex_);
            while (!pending_.empty() || writing_) {
                if (!queue_.empty()) {
                    WorkOnOne(lock);
                } else {
                    WaitForAWrite(lock);
                }
            }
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
        std::unique_lock lock(mutex_);
        while (true) {
            while (!stop_ && queue_.empty()) {
                ++idleWorkers_;
                workReady_.wait(lock);
                --idleWorkers_;
            }
            if (queue_.empty()) {
                return;
            }
            Slot* slot = queue_.front();
            queue_.pop_front();
            lock.unlock();
            work_(thread, slot->Data);
            lock.lock();
            Complete(*slot, lock);
        }
    }

    // The calling thread works on the block at the front of the queue (the lock held, and released while
    // it works).
    void WorkOnOne(std::unique_lock<std::mutex>& lock) {
        Slot* own = queue_.front();
        queue_.pop_front();
        lock.unlock();
        work_(threads_ - 1, own->Data);
        lock.lock();
        Complete(*own, lock);
    }

    // Marks the slot done and, unless another thread is writing, writes the finished blocks at the front,
    // each run of them then flushed (the lock held, and released while a run is written).
    void Complete(Slot& slot, std::unique_lock<std::mutex>& lock) {
        slot.Done = true;
        if (writing_) {
            return; // that thread writes this block too once it reaches it
        }
        writing_ = true;
        while (!pending_.empty() && pending_.front()->Done) {
            // The blocks stay in flight until they are flushed; only the writing thread takes blocks off the
            // front, so the front blocks are still these when the lock is taken again.
            run_.clear();
            for (std::size_t k = 0; k < pending_.size() && pending_[k]->Done; ++k) {
                run_.push_back(pending_[k].get());
            }
            lock.unlock();
            for (Slot* done : run_) {
                write_(done->Data);
                done->Done = false;
            }
            Flushed();
            lock.lock();
            for (std::size_t k = 0; k < run_.size(); ++k) {
                spare_.push_back(std::move(pending_.front()));
                pending_.pop_front();
            }
            if (callerWaits_) {
                written_.notify_one();
            }
        }
        writing_ = false;
        if (callerWaits_) {
            written_.notify_one();
        }
    }

    void Flushed() {
        if (flush_) {
            flush_();
        }
    }

    void WaitForAWrite(std::unique_lock<std::mutex>& lock) {
        callerWaits_ = true;
        written_.wait(lock);
        callerWaits_ = false;
    }

    const std::size_t threads_;
    Work work_;
    Write write_;
    Flush flush_;
    std::mutex mutex_;
    std::condition_variable workReady_;         // for the workers: a block is queued, or they stop
    std::condition_variable written_;           // for the calling thread: a block was written
    std::deque<Slot*> queue_;                   // submitted, not yet taken by a thread
    std::deque<std::unique_ptr<Slot>> pending_; // submitted, not yet written, in order
    std::vector<std::unique_ptr<Slot>> spare_;  // written, for reuse
    std::vector<Slot*> run_;                    // being written (the writing thread only)
    bool writing_ = false;                      // a thread is writing the front blocks
    std::size_t idleWorkers_ = 0;               // waiting for a block: only they need a signal
    bool callerWaits_ = false;                  // the calling thread waits for a block to be written
    bool stop_ = false;
    std::vector<std::thread> workers_;
    std::unique_ptr<Slot> current_; // being filled (calling thread only)
};

} // namespace hte::batch

#pragma once
// The hall's data: tickets and verified scores, in SQLite (one file, one hall) or PostgreSQL
// (shared by several halls). Every statement binds its values. The ranked table is served
// from memory (score_table.h); this is what it is loaded from and what a write changes.

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariantList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::hall {

// The database cannot answer (gone, locked too long, full): the request fails, nothing is
// half stored.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Ticket {
    std::string id;
    int64_t seed = 0;
    int64_t expires = 0;  // seconds since 1970, UTC
    bool used = false;
};

struct NewScore {
    std::string ticket;
    std::string name;
    int32_t score = 0;
    int32_t winscore = 0;
    int32_t stars = 0;
    int64_t frames = 0;
    std::string recording;
    std::string player;   // names/player_key.h
    std::string keyHash;  // of the key sent, or of the one made for a player nobody has
    bool held = false;    // a game held since its name was someone else's (player_store.h)
};

struct ScoreRow {
    int64_t id = 0;
    int64_t rank = 0;
    std::string name;
    int32_t score = 0;
    int32_t winscore = 0;
    int32_t stars = 0;
    int64_t frames = 0;
    std::string date;  // ISO 8601, UTC
};

struct StoredRecording {
    bool hidden = false;
    std::string text;
};

// The PostgreSQL channel on which every hall tells the others of a change to the table.
constexpr const char kTableChannel[] = "korvane_hall_table";

// PostgreSQL's password from the first line of a file (none for no path); why when it
// cannot be read.
std::string ReadPasswordFile(const std::string& path, std::string& why);

class Store {
  public:
    // FILE for SQLite, postgresql://USER[:PASSWORD]@HOST[:PORT]/DB for PostgreSQL; password
    // (from a file) is used when the URL has none (libpq also reads PGPASSWORD).
    explicit Store(std::string database, std::string password = "");

    // Connects and brings the schema to the current version; the reason when it cannot.
    bool Open(std::string& why);

    // A fresh ticket for address, or nothing when address already holds maxOpen tickets
    // neither used nor expired.
    std::optional<Ticket> CreateTicket(const std::string& address, int64_t now,
                                       int64_t lifetimeSeconds, int64_t maxOpen);
    std::optional<Ticket> FindTicket(const std::string& id);
    // Uses the ticket up: true when this call did (of any number racing, on any hall, one).
    bool SpendTicket(const std::string& id, int64_t now);
    // Stores a verified score of a spent ticket and tells the other halls (payload): the row,
    // with claimed set when the score's player had no key before (keyHash now holds it).
    // Nothing when the player is held by another key: nothing stored.
    std::optional<ScoreRow> StoreScore(const NewScore& score, int64_t now,
                                       const std::string& payload, bool& claimed);
    void DeleteOldTickets(int64_t now);
    int64_t OpenTickets(int64_t now);

    std::optional<ScoreRow> Row(int64_t id);
    // How many visible scores there are up to the highest id, which it gives too.
    int64_t VisibleScores(int64_t& maxId);
    std::optional<StoredRecording> Recording(int64_t id);

    // An operator's hide or unhide; false when there is no such score.
    bool SetHidden(int64_t id, bool hidden, const std::string& reason);
    // Bumped by every change made from outside the halls' own submissions.
    int64_t Generation();

    bool postgres() const { return postgres_; }
    // This thread's own connection: Qt SQL connections belong to the thread that made them.
    // One opened before the database last went away is dropped and opened anew.
    QSqlDatabase Connection();
    bool Configure(QSqlDatabase& db, std::string& why) const;
    // SQLite: this thread's commits leave the write-ahead log for Checkpoint to copy into the
    // database, on another thread, so that none of them waits for that copy and its flush
    // to disk (the live relay's, which commit every batch under many live games). Nothing
    // on PostgreSQL.
    void LeaveCheckpointsToOthers();
    // SQLite: copies what it can of the write-ahead log into the database, waiting for no
    // reader or writer. Nothing on PostgreSQL.
    void Checkpoint();
    // Takes LISTEN on channel on this thread's connection, notified told each payload, unless
    // `on` is that connection already: a fresh connection (the first, or one that replaced a
    // lost one) listens anew, and true says so, for the caller to read what it missed.
    bool Listen(const char* channel, QPointer<QSqlDriver>& on,
                std::function<void(const QString& payload)> notified);
    // A statement of this thread failed with e (outside any transaction): says why in the
    // log, unless this thread's connection turns out lost (on PostgreSQL, `SELECT 1` fails
    // on it too). A lost connection is dropped, for the next Connection() to open a fresh
    // one, and the log says once, for all threads, that the database went away.
    void Failed(const StoreError& e);

  private:
    // The database went away (why) as this thread saw it, or came back: said once each.
    void Went(const std::string& why);
    void Back();
    // Runs one of the statements the hall runs for every submission with its values bound
    // in order, prepared once for this thread's connection; the caller finishes it after
    // reading. Throws StoreError.
    QSqlQuery& RunPrepared(const QString& sql, const QVariantList& values);

    std::string database_;
    std::string password_;
    bool postgres_ = false;
    // How many times the database went away: a connection opened before the last time is
    // not trusted any more. away_: it has not come back yet.
    std::atomic<int64_t> outages_{0};
    std::mutex outageLock_;
    bool away_ = false;
};

}  // namespace korvane::hall

#pragma once
// The hall's data: tickets and verified scores, in SQLite (one file) or PostgreSQL (shared
// by several servers). Every statement binds its values; ranks are computed from the data,
// never kept, so any number of servers may write at once.

#include <QSqlDatabase>
#include <cstdint>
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

struct Stored {
    int64_t id = 0;
    int64_t rank = 0;
};

class Store {
  public:
    // FILE for SQLite, postgresql://USER[:PASSWORD]@HOST[:PORT]/DB for PostgreSQL.
    explicit Store(std::string database);

    // Connects and brings the schema to the current version; the reason when it cannot.
    bool Open(std::string& why);

    Ticket CreateTicket(int64_t now, int64_t lifetimeSeconds);
    std::optional<Ticket> FindTicket(const std::string& id);
    // Uses the ticket and stores the score at once; nothing when the ticket was used or had
    // expired by then (another request won it).
    std::optional<Stored> StoreScore(const NewScore& score, int64_t now);
    std::vector<ScoreRow> TopScores(int limit, int offset);
    std::optional<std::string> Recording(int64_t id);

    bool postgres() const { return postgres_; }

  private:
    // This thread's own connection: Qt SQL connections belong to the thread that made them.
    QSqlDatabase Connection();
    bool Configure(QSqlDatabase& db, std::string& why) const;

    std::string database_;
    bool postgres_ = false;
};

}  // namespace korvane::hall

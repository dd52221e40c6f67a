// The shape of a job ticket: the job-model elements a ticket carries, in
// the ticket's own order. Shared by the ticket writers of both trees, so
// that they give the same ticket for the same preset.
#pragma once

#include <string>
#include <vector>

// An element and the children it may hold. Leaves carry text; anything a
// preset holds outside this shape is left out of the ticket.
struct TicketNode {
    const std::string* tag;
    std::vector<TicketNode> children;
};

const TicketNode& TicketShape();

// The shape of a job ticket (TicketShape.h).
#include "TicketShape.h"

#include "SharedKeyConstants.h"

// The order of the children is the order in which WriteAlongShape writes them, so moving an entry
// here changes the ticket. An empty child list marks a leaf that takes text.
const TicketNode& TicketShape() {
    // Built once, on the first call. Nodes hold the addresses of the tag constants, not copies, so
    // those strings must outlive the tree.
    static const TicketNode shape{
        &kJobModelJobProcessing,
        {
            {&kJobModelInput,
             {
                 {&kJobModelColorMode, {}},
                 {&kJobModelResolution, {}},
                 {&kJobModelSides, {}},
                 {&kJobModelInputOrientation, {}},
                 {&kJobModelInputMediaSize,
                  {
                      {&kJobModelMediaSizeType, {}},
                      {&kJobModelDimensions, {{&kJobModelXDimension, {}}, {&kJobModelYDimension, {}}}},
                      {&kJobModelManualValue, {}},
                  }},
                 {&kJobModelImageOptions,
                  {
                      {&kJobModelAutoExposure, {}},
                      {&kJobModelContrast, {}},
                      {&kJobModelDarkness, {}},
                  }},
                 {&kJobModelLayoutAdjustment, {}},
             }},
            {&kJobModelOutput, {{&kJobModelDocumentFormat, {}}, {&kJobModelDestination, {}}}},
        }};
    return shape;
}

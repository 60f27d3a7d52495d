/*
 * Closes the query, replaces its SQL with the one statement, then prepares and executes it, in
 * that order.
 */
#include "qvlbib7/Executa_Query.h"

void Executa_Query(TQuery& query, const std::string& sql)
{
    query.Close();
    query.SQL = {sql};
    query.Prepare();
    query.ExecSQL();
}

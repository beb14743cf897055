import { AppRouter } from "../../app/routes/app-router";
import { mountPage } from "../shared/mount";

void mountPage(<AppRouter />);

import { RouterProvider } from "@tanstack/react-router";
import { createAppRouter } from "../../app/routes/router";
import { mountPage } from "../shared/mount";

const router = createAppRouter();

void mountPage(<RouterProvider router={router} />);
